/*
 * Checks a bitmap layout, then makes an image either over fresh storage that a caller's callback
 * fills or over bytes another owner keeps. Both factories call isValidLayout first, so no image
 * made here has rows too short for its pixels or a byte count that overflows.
 */
#include "coregraphics/CGImage.h"

#include <limits>
#include <utility>

bool CGImage::isValidLayout(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow) {
    const std::size_t pixelBytes = CVPixelBuffer::bytesPerPixel(pixelFormat);
    // A pixel format of unknown size gives zero bytes per pixel and is refused here, which also
    // keeps the divisions below from dividing by zero.
    if (width == 0 || height == 0 || pixelBytes == 0) {
        return false;
    }
    const std::size_t limit = std::numeric_limits<std::size_t>::max();
    // Each test divides instead of multiplying, so nothing overflows: with 4 bytes per pixel and
    // width 10, bytesPerRow must be at least 40, and bytesPerRow * height must fit in size_t,
    // which keeps the later allocation size exact.
    return width <= limit / pixelBytes && bytesPerRow >= width * pixelBytes && bytesPerRow <= limit / height;
}

std::shared_ptr<const CGImage> CGImage::create(std::size_t width, std::size_t height, OSType pixelFormat,
                                               std::size_t bytesPerRow,
                                               const std::function<bool(std::uint8_t* bytes)>& fill) {
    if (!isValidLayout(width, height, pixelFormat, bytesPerRow)) {
        return nullptr;
    }
    std::shared_ptr<std::uint8_t[]> storage = std::make_shared_for_overwrite<std::uint8_t[]>(bytesPerRow * height);
    std::uint8_t* const bytes = storage.get();
    if (!fill(bytes)) {
        return nullptr;
    }
    // The aliasing shared_ptr points at the first byte while keeping the whole array alive.
    return std::make_shared<CGImage>(Key{}, width, height, pixelFormat, bytesPerRow,
                                     std::shared_ptr<const std::uint8_t>(std::move(storage), bytes));
}

std::shared_ptr<const CGImage> CGImage::createSharing(std::size_t width, std::size_t height, OSType pixelFormat,
                                                      std::size_t bytesPerRow,
                                                      std::shared_ptr<const std::uint8_t> bytes) {
    if (!bytes || !isValidLayout(width, height, pixelFormat, bytesPerRow)) {
        return nullptr;
    }
    return std::make_shared<CGImage>(Key{}, width, height, pixelFormat, bytesPerRow, std::move(bytes));
}

CGImage::CGImage(Key, std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow,
                 std::shared_ptr<const std::uint8_t> bytes)
    : width_(width), height_(height), pixelFormat_(pixelFormat), bytesPerRow_(bytesPerRow), bytes_(std::move(bytes)) {}
