#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "corevideo/CVPixelBuffer.h"

// Any thread (immutable once made).
// A bitmap: width x height pixels of one CoreVideo pixel format, in rows of bytesPerRow bytes
// (rows may be padded beyond the pixels they hold). Every image this platform makes is 32-bit
// BGRA (kCVPixelFormatType_32BGRA) with unpadded rows.
class CGImage {
    struct Key {
        explicit Key() = default;
    };

public:
    // A new image whose pixels `fill` writes into the fresh (uninitialised) storage of
    // bytesPerRow * height bytes before anyone else can see them. None when `fill` returns false,
    // the size is zero, the pixel format unknown or the rows too short for the width.
    static std::shared_ptr<const CGImage> create(std::size_t width, std::size_t height, OSType pixelFormat,
                                                 std::size_t bytesPerRow,
                                                 const std::function<bool(std::uint8_t* bytes)>& fill);
    // An image over bytesPerRow * height bytes that whoever owns them keeps unchanged for as long
    // as `bytes` holds them: no copy is made. None on the same grounds as create, or when `bytes`
    // is null.
    static std::shared_ptr<const CGImage> createSharing(std::size_t width, std::size_t height, OSType pixelFormat,
                                                        std::size_t bytesPerRow,
                                                        std::shared_ptr<const std::uint8_t> bytes);

    std::size_t width() const { return width_; }
    std::size_t height() const { return height_; }
    OSType pixelFormat() const { return pixelFormat_; }
    std::size_t bytesPerRow() const { return bytesPerRow_; }
    // The pixel bytes: height rows of bytesPerRow bytes, the first row at the top.
    const std::uint8_t* bytes() const { return bytes_.get(); }
    std::size_t dataSize() const { return bytesPerRow_ * height_; }

    CGImage(Key, std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow,
            std::shared_ptr<const std::uint8_t> bytes);

private:
    // Whether width x height pixels of the format fit in rows of bytesPerRow bytes.
    static bool isValidLayout(std::size_t width, std::size_t height, OSType pixelFormat, std::size_t bytesPerRow);

    std::size_t width_;
    std::size_t height_;
    OSType pixelFormat_;
    std::size_t bytesPerRow_;
    std::shared_ptr<const std::uint8_t> bytes_;
};

using CGImageRef = std::shared_ptr<const CGImage>;
