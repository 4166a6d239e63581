#pragma once

#include <cstddef>

#include "avfoundation/AVCaptureFrame.h"

// The camera thread of a running session (the thread that runs the frame source).
// Where a camera's frame source hands its frames while a session captures from it.
class AVCaptureFrameSink {
public:
    struct FrameSize {
        std::size_t width = 0;
        std::size_t height = 0;
    };

    // The size of the frames the session delivers now (its committed preset's).
    virtual FrameSize frameSize() const = 0;
    // A frame as the sensor took it, in any readable pixel format and size: each output gets it
    // scaled to fill the frame size, in its own pixel format.
    virtual void sensorFrame(CVPixelBufferRef pixels, CMTime time, AVCaptureFrame::Completion completion = {}) = 0;
    // A sample buffer that every output hands its delegate as it is.
    virtual void sampleBuffer(CMSampleBufferRef buffer, AVCaptureFrame::Completion completion = {}) = 0;

protected:
    ~AVCaptureFrameSink() = default;
};
