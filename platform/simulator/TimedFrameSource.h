#pragma once

#include <cstdint>

#include "avfoundation/AVCaptureFrameSource.h"

// The camera threads that run it.
// A frame source that hands the sink one frame at once and then one per frame interval, until
// the session stops it or it runs out of frames.
class TimedFrameSource : public AVCaptureFrameSource {
public:
    explicit TimedFrameSource(double framesPerSecond);

    double framesPerSecond() const { return framesPerSecond_; }
    void run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) final;

protected:
    // Hands frame number `index` (counted from 0 in each run) to the sink, or none; returns
    // false when the source has no more frames.
    virtual bool emitFrame(std::uint64_t index, CMTime time, AVCaptureDevicePosition position,
                           AVCaptureFrameSink& sink) = 0;

private:
    const double framesPerSecond_;
};
