#pragma once

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "coregraphics/CGImage.h"
#include "simulator/TimedFrameSource.h"
#include "uikit/UIImageOrientation.h"

// Any thread.
// A camera that films upright pictures, one after the other in a loop: each picture is seen as
// the sensor would see it with the device held as it is at that frame, at the session's frame
// size (see SensorFrames). No pictures: no frames.
class PictureFrameSource : public TimedFrameSource {
public:
    // The pictures of the PNG or JPEG files that decode, in the order given.
    static std::shared_ptr<PictureFrameSource> withFiles(const std::vector<std::string>& paths,
                                                         double framesPerSecond = 30, std::size_t framesPerPicture = 1);

    PictureFrameSource(std::vector<CGImageRef> pictures, double framesPerSecond = 30,
                       std::size_t framesPerPicture = 1);

    std::size_t pictureCount() const { return pictures_.size(); }

protected:
    bool emitFrame(std::uint64_t index, CMTime time, AVCaptureDevicePosition position,
                   AVCaptureFrameSink& sink) override;

private:
    // The last frame made of a picture, kept while the orientation and size stay the same.
    struct Frame {
        UIImageOrientation orientation{};
        std::size_t width = 0;
        std::size_t height = 0;
        CVPixelBufferRef pixels;
    };

    const std::vector<CGImageRef> pictures_;
    const std::size_t framesPerPicture_;
    std::mutex mutex_;
    std::vector<Frame> frames_;
};
