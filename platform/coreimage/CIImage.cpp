/*
 * Wraps a pixel buffer as an image whose extent is the buffer's size.
 */
#include "coreimage/CIImage.h"

#include <utility>

std::shared_ptr<CIImage> CIImage::imageWithCVPixelBuffer(CVPixelBufferRef buffer) {
    // An empty buffer yields no image, so every image this factory returns holds a buffer.
    if (!buffer) {
        return nullptr;
    }
    return std::make_shared<CIImage>(std::move(buffer));
}

CIImage::CIImage(CVPixelBufferRef buffer) : buffer_(std::move(buffer)) {}

CGRect CIImage::extent() const {
    if (!buffer_) {
        return CGRectZero;
    }
    return CGRectMake(0, 0, static_cast<CGFloat>(buffer_->width()), static_cast<CGFloat>(buffer_->height()));
}
