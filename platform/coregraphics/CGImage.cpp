#include "coregraphics/CGImage.h"

#include <limits>

std::shared_ptr<const CGImage> CGImage::create(std::size_t width, std::size_t height, OSType pixelFormat,
                                               std::size_t bytesPerRow,
                                               const std::function<bool(std::uint8_t* bytes)>& fill) {
    const std::size_t pixelBytes = CVPixelBuffer::bytesPerPixel(pixelFormat);
    if (width == 0 || height == 0 || pixelBytes == 0) {
        return nullptr;
    }
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    if (width > limit / pixelBytes || bytesPerRow < width * pixelBytes || bytesPerRow > limit / height) {
        return nullptr;
    }
    auto image = std::make_shared<CGImage>(Key{}, width, height, pixelFormat, bytesPerRow);
    if (!fill(image->bytes_.get())) {
        return nullptr;
    }
    return image;
}

CGImage::CGImage(Key, std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow)
    : width_(width),
      height_(height),
      pixelFormat_(pixelFormat),
      bytesPerRow_(bytesPerRow),
      bytes_(std::make_unique_for_overwrite<std::uint8_t[]>(bytesPerRow * height)) {}
