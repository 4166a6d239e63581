/*
 * Builds in-memory pixel buffers: create sizes each row from the format's pixel size and fills the
 * buffer with zeros, while createWithBytes adopts the caller's bytes without checking their size.
 * Both go through the five-argument constructor, which moves the bytes into the buffer.
 */
#include "corevideo/CVPixelBuffer.h"

#include <utility>

std::size_t CVPixelBuffer::bytesPerPixel(OSType pixelFormat) {
    switch (pixelFormat) {
        case kCVPixelFormatType_32BGRA:
        case kCVPixelFormatType_32ARGB:
            return 4;
        case kCVPixelFormatType_24RGB:
            return 3;
        case kCVPixelFormatType_OneComponent8:
            return 1;
        default:
            // create turns this 0 into 4 bytes a pixel, so an unknown format never gets
            // zero-length rows.
            return 0;
    }
}

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::create(std::size_t width, std::size_t height, OSType pixelFormat,
                                                     std::size_t bytesPerRow) {
    if (bytesPerRow == 0) {
        const std::size_t pixel = bytesPerPixel(pixelFormat);
        // For example, width 640 gives 1920 bytes a row for 24RGB and 2560 for an unknown format.
        // A nonzero bytesPerRow is kept as given, even when it is smaller than width times the
        // pixel size.
        bytesPerRow = width * (pixel == 0 ? 4 : pixel);
    }
    return std::make_shared<CVPixelBuffer>(width, height, pixelFormat, bytesPerRow);
}

std::shared_ptr<CVPixelBuffer> CVPixelBuffer::createWithBytes(std::size_t width, std::size_t height,
                                                              OSType pixelFormat, std::size_t bytesPerRow,
                                                              std::vector<std::uint8_t> bytes) {
    return std::make_shared<CVPixelBuffer>(width, height, pixelFormat, bytesPerRow, std::move(bytes));
}

CVPixelBuffer::CVPixelBuffer(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow)
    : CVPixelBuffer(width, height, pixelFormat, bytesPerRow, std::vector<std::uint8_t>(bytesPerRow * height, 0)) {}

CVPixelBuffer::CVPixelBuffer(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow,
                             std::vector<std::uint8_t> bytes)
    : width_(width),
      height_(height),
      pixelFormat_(pixelFormat),
      bytesPerRow_(bytesPerRow),
      bytes_(std::move(bytes)) {}
