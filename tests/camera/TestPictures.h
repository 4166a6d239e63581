#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "coregraphics/CGImage.h"
#include "corevideo/CVPixelBuffer.h"

// Any thread.
// Small pictures and frames the camera tests make, and pixel reads.
namespace TestPictures {

using BGRA = std::array<std::uint8_t, 4>;

inline const BGRA kRed{0, 0, 255, 255};
inline const BGRA kGreen{0, 255, 0, 255};
inline const BGRA kBlue{255, 0, 0, 255};
inline const BGRA kWhite{255, 255, 255, 255};

inline CVPixelBufferRef solidFrame(std::size_t width, std::size_t height, BGRA colour) {
    auto frame = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            std::memcpy(frame->baseAddress() + y * frame->bytesPerRow() + x * 4, colour.data(), 4);
        }
    }
    return frame;
}

// An upright picture whose quarters are red (top left), green (top right), blue (bottom left)
// and white (bottom right).
inline CGImageRef cornersPicture(std::size_t width, std::size_t height) {
    return CGImage::create(width, height, kCVPixelFormatType_32BGRA, width * 4, [&](std::uint8_t* bytes) {
        for (std::size_t y = 0; y < height; ++y) {
            for (std::size_t x = 0; x < width; ++x) {
                const bool right = x >= width / 2, bottom = y >= height / 2;
                const BGRA& colour = bottom ? (right ? kWhite : kBlue) : (right ? kGreen : kRed);
                std::memcpy(bytes + y * width * 4 + x * 4, colour.data(), 4);
            }
        }
        return true;
    });
}

inline CGImageRef solidPicture(std::size_t width, std::size_t height, BGRA colour) {
    return CGImage::create(width, height, kCVPixelFormatType_32BGRA, width * 4, [&](std::uint8_t* bytes) {
        for (std::size_t i = 0; i < width * height; ++i) {
            std::memcpy(bytes + i * 4, colour.data(), 4);
        }
        return true;
    });
}

// The pixel of a 32-bit BGRA buffer.
inline BGRA pixelAt(const CVPixelBuffer& buffer, std::size_t x, std::size_t y) {
    BGRA pixel;
    std::memcpy(pixel.data(), buffer.baseAddress() + y * buffer.bytesPerRow() + x * 4, 4);
    return pixel;
}

}  // namespace TestPictures
