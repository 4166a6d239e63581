#pragma once

#include <cstddef>
#include <cstdint>

#include "corevideo/CVPixelBuffer.h"

// Any thread.
// Turns what a camera's sensor sees into the frames a session delivers: reads the pixel formats
// of this platform, scales a picture to fill a frame (its centre cropped to the frame's aspect,
// area-averaged when shrinking, bilinear when enlarging) and writes pixel formats.
class AVCaptureFrameConverter {
public:
    // Pixels in memory that someone else owns.
    struct Pixels {
        const std::uint8_t* bytes = nullptr;
        std::size_t dataSize = 0;
        std::size_t width = 0;
        std::size_t height = 0;
        std::size_t bytesPerRow = 0;
        OSType pixelFormat = 0;
    };
    static Pixels pixelsOf(const CVPixelBuffer& buffer);

    // Whether the pixels can be read: a known format, a size, rows long enough and bytes for them.
    static bool canRead(const Pixels& pixels);
    // Whether frames can be written in the format (32BGRA, 32ARGB, 24RGB and OneComponent8).
    static bool canWrite(OSType pixelFormat);

    // A new 32-bit BGRA buffer of width x height that the source's centre fills, scaled; none when
    // the source cannot be read or the size is zero.
    static CVPixelBufferRef scaleToFill(const Pixels& source, std::size_t width, std::size_t height);
    // The BGRA buffer in another format (the same buffer when BGRA is asked for); none for a
    // format that cannot be written or a buffer that cannot be read.
    static CVPixelBufferRef convert(const CVPixelBufferRef& bgra, OSType pixelFormat);
};
