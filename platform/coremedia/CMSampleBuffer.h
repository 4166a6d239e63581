#pragma once

#include <cstdint>
#include <memory>

#include "corevideo/CVPixelBuffer.h"

// A point in time: value / timescale seconds.
struct CMTime {
    std::int64_t value = 0;
    std::int32_t timescale = 0;
};

// Whoever holds it (immutable once made).
// One camera frame: its image buffer, if it carries one, and its presentation time.
class CMSampleBuffer {
public:
    // A valid frame; `imageBuffer` may be empty for a frame that carries no image.
    static std::shared_ptr<CMSampleBuffer> create(CVImageBufferRef imageBuffer, CMTime presentationTime = {});
    // A buffer that reports itself invalid.
    static std::shared_ptr<CMSampleBuffer> createInvalid();

    const CVImageBufferRef& imageBuffer() const { return imageBuffer_; }
    CMTime presentationTime() const { return presentationTime_; }
    bool isValid() const { return valid_; }

    CMSampleBuffer(CVImageBufferRef imageBuffer, CMTime presentationTime, bool valid);

private:
    CVImageBufferRef imageBuffer_;
    CMTime presentationTime_;
    bool valid_;
};

using CMSampleBufferRef = std::shared_ptr<CMSampleBuffer>;

// The frame's image buffer; empty when it has none (or no frame is given).
inline CVImageBufferRef CMSampleBufferGetImageBuffer(const CMSampleBufferRef& sampleBuffer) {
    return sampleBuffer ? sampleBuffer->imageBuffer() : nullptr;
}
inline bool CMSampleBufferIsValid(const CMSampleBufferRef& sampleBuffer) {
    return sampleBuffer && sampleBuffer->isValid();
}
