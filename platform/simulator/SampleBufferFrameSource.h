#pragma once

#include <vector>

#include "coremedia/CMSampleBuffer.h"
#include "simulator/TimedFrameSource.h"

// Any thread.
// A camera that delivers a test's own sample buffers as they are, in order (also ones without
// an image buffer, invalid ones and ones whose pixels cannot be read), in a loop or once.
class SampleBufferFrameSource : public TimedFrameSource {
public:
    SampleBufferFrameSource(std::vector<CMSampleBufferRef> buffers, double framesPerSecond = 30,
                            bool repeats = true);

protected:
    bool emitFrame(std::uint64_t index, CMTime time, AVCaptureDevicePosition position,
                   AVCaptureFrameSink& sink) override;

private:
    const std::vector<CMSampleBufferRef> buffers_;
    const bool repeats_;
};
