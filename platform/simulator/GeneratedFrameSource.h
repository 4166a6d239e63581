#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>

#include "simulator/TimedFrameSource.h"

// Any thread.
// A camera whose sensor frames a function makes: frame number n (from 0 in each run) is
// generator(n), in any readable pixel format and size; the session scales it to fill its frame
// size. A generator that gives no buffer skips that frame. The generator may be called on
// several camera threads at once.
class GeneratedFrameSource : public TimedFrameSource {
public:
    using Generator = std::function<CVPixelBufferRef(std::uint64_t frameIndex)>;

    explicit GeneratedFrameSource(Generator generator, double framesPerSecond = 30);

    // Eight vertical colour bars on a width x height frame, moving one pixel a frame.
    static std::shared_ptr<GeneratedFrameSource> colourBars(double framesPerSecond = 30, std::size_t width = 640,
                                                            std::size_t height = 480);

protected:
    bool emitFrame(std::uint64_t index, CMTime time, AVCaptureDevicePosition position,
                   AVCaptureFrameSink& sink) override;

private:
    const Generator generator_;
};
