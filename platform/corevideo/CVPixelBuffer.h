#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using OSType = std::uint32_t;

// Four-character pixel format codes.
inline constexpr OSType kCVPixelFormatType_32BGRA = 0x42475241;  // 'BGRA'
inline constexpr OSType kCVPixelFormatType_32ARGB = 0x00000020;
inline constexpr OSType kCVPixelFormatType_24RGB = 0x00000018;
inline constexpr OSType kCVPixelFormatType_OneComponent8 = 0x4C303038;  // 'L008'
// The key of a video output's settings dictionary that names the pixel format.
inline const std::string kCVPixelBufferPixelFormatTypeKey = "PixelFormatType";

// Whoever holds it; the pixels are written by the one that made the buffer before it is shared
// and only read afterwards.
// An image in memory: width by height pixels of one pixel format, rows of bytesPerRow bytes
// (rows may be padded beyond the pixels they hold).
class CVPixelBuffer {
public:
    // A buffer with zeroed pixels. bytesPerRow 0 picks the smallest row for the format; a
    // format this platform does not know gets 4 bytes a pixel.
    static std::shared_ptr<CVPixelBuffer> create(std::size_t width, std::size_t height, OSType pixelFormat,
                                                 std::size_t bytesPerRow = 0);
    // A buffer that holds `bytes` as they are, also when they are too few for its rows (a
    // buffer no renderer can read).
    static std::shared_ptr<CVPixelBuffer> createWithBytes(std::size_t width, std::size_t height, OSType pixelFormat,
                                                          std::size_t bytesPerRow, std::vector<std::uint8_t> bytes);
    // Bytes a pixel of the format takes; 0 for a format this platform does not know.
    static std::size_t bytesPerPixel(OSType pixelFormat);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    OSType pixelFormat() const { return pixelFormat_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    std::size_t dataSize() const { return bytes_.size(); }
    std::uint8_t* baseAddress() { return bytes_.data(); }
    const std::uint8_t* baseAddress() const { return bytes_.data(); }

    CVPixelBuffer(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow);
    CVPixelBuffer(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow,
                  std::vector<std::uint8_t> bytes);

private:
    std::size_t width_;
    std::size_t height_;
    OSType pixelFormat_;
    std::size_t bytesPerRow_;
    std::vector<std::uint8_t> bytes_;
};

using CVPixelBufferRef = std::shared_ptr<CVPixelBuffer>;
// Every image buffer of this platform is a pixel buffer.
using CVImageBufferRef = CVPixelBufferRef;
using CVBufferRef = CVPixelBufferRef;

inline std::size_t CVPixelBufferGetWidth(const CVPixelBufferRef& buffer) { return buffer ? buffer->width() : 0; }
inline std::size_t CVPixelBufferGetHeight(const CVPixelBufferRef& buffer) { return buffer ? buffer->height() : 0; }
inline OSType CVPixelBufferGetPixelFormatType(const CVPixelBufferRef& buffer) {
    return buffer ? buffer->pixelFormat() : 0;
}
inline std::size_t CVPixelBufferGetBytesPerRow(const CVPixelBufferRef& buffer) {
    return buffer ? buffer->bytesPerRow() : 0;
}
