/*
 * Picks a decoder from the data's leading bytes and gives both decoders one size-capped path to a
 * BGRA image.
 */
#include "coregraphics/CGImageCodec.h"

#include <algorithm>
#include <array>

CGImageRef CGImageCreateDecoded(std::size_t width, std::size_t height,
                                const std::function<bool(std::uint8_t* pixels)>& decode) {
    // Dividing the cap by the height tests width * height against it without overflow: height 8192
    // allows a width of at most 8192.
    if (width == 0 || height == 0 || width > kCGImageMaxDecodedPixels / height) {
        return nullptr;
    }
    return CGImage::create(width, height, kCVPixelFormatType_32BGRA, width * 4, decode);
}

CGImageRef CGImageCreateWithEncodedData(const std::uint8_t* data, std::size_t size) {
    static constexpr std::array<std::uint8_t, 8> pngSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    static constexpr std::array<std::uint8_t, 3> jpegSignature = {0xFF, 0xD8, 0xFF};
    if (data == nullptr) {
        return nullptr;
    }
    // The size is checked first so that std::equal never reads past a short buffer.
    if (size >= pngSignature.size() && std::equal(pngSignature.begin(), pngSignature.end(), data)) {
        return CGImageCreateWithPNGData(data, size);
    }
    if (size >= jpegSignature.size() && std::equal(jpegSignature.begin(), jpegSignature.end(), data)) {
        return CGImageCreateWithJPEGData(data, size);
    }
    return nullptr;
}
