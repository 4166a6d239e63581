/*
 * Hands a fixed list of sample buffers to the sink, one per timed frame. The frame time and the
 * position are not used.
 */
#include "simulator/SampleBufferFrameSource.h"

#include <utility>

SampleBufferFrameSource::SampleBufferFrameSource(std::vector<CMSampleBufferRef> buffers,
                                                 double framesPerSecond, bool repeats)
    : TimedFrameSource(framesPerSecond), buffers_(std::move(buffers)), repeats_(repeats) {}

bool SampleBufferFrameSource::emitFrame(std::uint64_t index, CMTime, AVCaptureDevicePosition,
                                        AVCaptureFrameSink& sink) {
    // Without repeats, emitFrame returns false after the last buffer. With repeats the index
    // wraps, so with 3 buffers index 4 sends the second.
    if (buffers_.empty() || (!repeats_ && index >= buffers_.size())) {
        return false;
    }
    sink.sampleBuffer(buffers_[index % buffers_.size()]);
    return true;
}
