#include "coreimage/CIContext.h"

#include <cmath>
#include <cstring>

namespace {

constexpr std::size_t kBytesPerPixel = 4;

bool isReadable(const CVPixelBufferRef& buffer) {
    if (!buffer || buffer->pixelFormat() != kCVPixelFormatType_32BGRA || buffer->width() == 0 ||
        buffer->height() == 0 || buffer->width() > buffer->bytesPerRow() / kBytesPerPixel) {
        return false;
    }
    // Every row but the last needs bytesPerRow bytes, the last one its pixels.
    const std::size_t lastRow = buffer->width() * kBytesPerPixel;
    return buffer->dataSize() >= lastRow &&
           (buffer->dataSize() - lastRow) / buffer->bytesPerRow() >= buffer->height() - 1;
}

}  // namespace

CIContext::CIContext(const std::optional<CIContextOptions>&) {}

CGImageRef CIContext::createCGImage(const std::shared_ptr<const CIImage>& image, CGRect rect) const {
    return image ? createCGImage(*image, rect) : nullptr;
}

CGImageRef CIContext::createCGImage(const CIImage& image, CGRect rect) const {
    const CVPixelBufferRef& buffer = image.pixelBuffer();
    if (!isReadable(buffer) || CGRectIsEmpty(rect)) {
        return nullptr;
    }
    const auto width = static_cast<CGFloat>(buffer->width());
    const auto height = static_cast<CGFloat>(buffer->height());
    const CGFloat left = std::floor(CGRectGetMinX(rect));
    const CGFloat bottom = std::floor(CGRectGetMinY(rect));
    const CGFloat right = std::ceil(CGRectGetMaxX(rect));
    const CGFloat top = std::ceil(CGRectGetMaxY(rect));
    // Written so that NaN fails too.
    if (!(left >= 0 && bottom >= 0 && right <= width && top <= height)) {
        return nullptr;
    }
    const auto columns = static_cast<std::size_t>(right - left);
    const auto rows = static_cast<std::size_t>(top - bottom);
    const std::size_t rowBytes = columns * kBytesPerPixel;
    const std::size_t sourceRowBytes = buffer->bytesPerRow();
    // The top of the rectangle is the buffer row height - top.
    const std::uint8_t* source = buffer->baseAddress() + static_cast<std::size_t>(height - top) * sourceRowBytes +
                                 static_cast<std::size_t>(left) * kBytesPerPixel;
    // Pixel buffers are not written once shared: an image of whole unpadded rows is made over
    // the buffer's own bytes, which it keeps alive, instead of a copy.
    if (sourceRowBytes == rowBytes) {
        return CGImage::createSharing(columns, rows, kCVPixelFormatType_32BGRA, rowBytes,
                                      std::shared_ptr<const std::uint8_t>(buffer, source));
    }
    return CGImage::create(columns, rows, kCVPixelFormatType_32BGRA, rowBytes, [&](std::uint8_t* pixels) {
        for (std::size_t row = 0; row < rows; ++row) {
            std::memcpy(pixels + row * rowBytes, source + row * sourceRowBytes, rowBytes);
        }
        return true;
    });
}
