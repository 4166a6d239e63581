#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>

#include "coremedia/CMSampleBuffer.h"
#include "corevideo/CVPixelBuffer.h"

// Any thread (copies share one frame; its pixels are only read).
// One frame on its way from a camera to the outputs of a running session: a sensor frame, which
// each output receives scaled to the session's frame size in the pixel format it asks for, or a
// sample buffer, which every output receives as it is. The completion runs once, on the thread
// that lets the last copy go, when every output has handed the frame to its delegate (and the
// delegate has returned) or dropped it; it tells whether some delegate received the frame.
class AVCaptureFrame {
public:
    using Completion = std::function<void(bool delivered)>;

    static AVCaptureFrame sensor(CVPixelBufferRef pixels, CMTime time, std::size_t width, std::size_t height,
                                 Completion completion);
    static AVCaptureFrame sampleBuffer(CMSampleBufferRef buffer, Completion completion);

    // What an output that asks for the pixel format hands its delegate; none when the sensor's
    // pixels cannot be read or the format cannot be written. Converted once per format.
    std::optional<CMSampleBufferRef> sampleBufferFor(OSType pixelFormat) const;
    // Records that a delegate has received the frame.
    void markDelivered() const;

private:
    struct Shared;
    explicit AVCaptureFrame(std::shared_ptr<Shared> shared);

    std::shared_ptr<Shared> shared_;
};
