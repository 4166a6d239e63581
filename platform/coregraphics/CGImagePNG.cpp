// PNG through libpng's simplified interface, which catches libpng's errors itself and reports
// them as a failed call.
#include <png.h>

#include "coregraphics/CGImageCodec.h"

namespace {

// Releases what libpng holds for one image, whichever way the work ends.
struct PNGImage {
    png_image image{};

    PNGImage() { image.version = PNG_IMAGE_VERSION; }
    ~PNGImage() { png_image_free(&image); }
    PNGImage(const PNGImage&) = delete;
    PNGImage& operator=(const PNGImage&) = delete;
};

}  // namespace

CGImageRef CGImageCreateWithPNGData(const std::uint8_t* data, std::size_t size) {
    PNGImage png;
    if (data == nullptr || !png_image_begin_read_from_memory(&png.image, data, size)) {
        return nullptr;
    }
    png.image.format = PNG_FORMAT_BGRA;
    return CGImageCreateDecoded(png.image.width, png.image.height, [&](std::uint8_t* pixels) {
        const auto rowBytes = static_cast<png_int_32>(png.image.width * 4);
        return png_image_finish_read(&png.image, nullptr, pixels, rowBytes, nullptr) != 0;
    });
}

std::vector<std::uint8_t> CGImageEncodePNG(const CGImage& image) {
    if (image.pixelFormat() != kCVPixelFormatType_32BGRA) {
        return {};
    }
    PNGImage png;
    png.image.width = static_cast<png_uint_32>(image.width());
    png.image.height = static_cast<png_uint_32>(image.height());
    png.image.format = PNG_FORMAT_BGRA;
    // Room for the largest file these pixels can make, so that one pass writes it.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png.image);
    std::vector<std::uint8_t> file(size);
    if (!png_image_write_to_memory(&png.image, file.data(), &size, 0, image.bytes(),
                                   static_cast<png_int_32>(image.bytesPerRow()), nullptr)) {
        return {};
    }
    file.resize(size);
    return file;
}
