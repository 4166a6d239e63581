#pragma once

#include <memory>

#include "coregraphics/CGRect.h"
#include "corevideo/CVPixelBuffer.h"

// Any thread (immutable once made).
// An image to render: the pixels of one pixel buffer, which it holds. As everywhere in Core Image
// its coordinates have their origin at the lower left: the buffer's first row is the top of the
// image, at y from height - 1 to height.
class CIImage {
public:
    // None when no buffer is given.
    static std::shared_ptr<CIImage> imageWithCVPixelBuffer(CVPixelBufferRef buffer);

    explicit CIImage(CVPixelBufferRef buffer);

    // (0, 0, buffer width, buffer height); CGRectZero without a buffer.
    CGRect extent() const;
    const CVPixelBufferRef& pixelBuffer() const { return buffer_; }

private:
    CVPixelBufferRef buffer_;
};
