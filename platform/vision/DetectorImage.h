#pragma once

#include <memory>

#include "coremedia/CMSampleBuffer.h"
#include "uikit/UIImageOrientation.h"

// One thread at a time (the one that made it, or the one it was handed to).
// A camera frame given to a face detector: the sample buffer it holds for as long as it lives,
// and the orientation that says how the frame's pixels are turned and mirrored to stand
// upright (up, as stored, until it is set).
class DetectorImage {
    struct Key {
        explicit Key() = default;
    };

public:
    // None for a buffer that is absent, invalid or carries no image buffer.
    static std::shared_ptr<DetectorImage> imageWithSampleBuffer(CMSampleBufferRef sampleBuffer);

    const CMSampleBufferRef& sampleBuffer() const { return sampleBuffer_; }
    UIImageOrientation orientation() const { return orientation_; }
    void setOrientation(UIImageOrientation orientation) { orientation_ = orientation; }

    DetectorImage(Key, CMSampleBufferRef sampleBuffer);

private:
    CMSampleBufferRef sampleBuffer_;
    UIImageOrientation orientation_ = UIImageOrientation::up;
};
