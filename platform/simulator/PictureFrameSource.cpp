/*
 * Films a looping list of pictures. withFiles loads the files that decode. emitFrame, called by
 * TimedFrameSource with a frame index, picks a picture and turns it into a sensor frame for the
 * current device orientation and the sink's frame size. One converted frame per picture is kept in
 * frames_, under mutex_, so repeated frames skip the conversion.
 */
#include "simulator/PictureFrameSource.h"

#include <algorithm>
#include <utility>

#include "simulator/SensorFrames.h"
#include "uikit/UIImage.h"

std::shared_ptr<PictureFrameSource> PictureFrameSource::withFiles(
    const std::vector<std::string>& paths, double framesPerSecond, std::size_t framesPerPicture) {
    std::vector<CGImageRef> pictures;
    for (const auto& path : paths) {
        // Files that fail to load are skipped, so later pictures move up. With none left, the
        // source delivers no frames.
        if (auto image = UIImage::imageWithContentsOfFile(path)) {
            pictures.push_back(image->CGImage());
        }
    }
    return std::make_shared<PictureFrameSource>(std::move(pictures), framesPerSecond,
                                                framesPerPicture);
}

PictureFrameSource::PictureFrameSource(std::vector<CGImageRef> pictures, double framesPerSecond,
                                       std::size_t framesPerPicture)
    : TimedFrameSource(framesPerSecond),
      pictures_(std::move(pictures)),
      framesPerPicture_(std::max<std::size_t>(framesPerPicture, 1)),
      frames_(pictures_.size()) {}

bool PictureFrameSource::emitFrame(std::uint64_t index, CMTime time,
                                   AVCaptureDevicePosition position, AVCaptureFrameSink& sink) {
    if (pictures_.empty()) {
        return false;
    }
    // With 3 frames per picture and 2 pictures, index 7 gives 7 / 3 = 2, and 2 % 2 = 0: the first
    // picture.
    const std::size_t picture = (index / framesPerPicture_) % pictures_.size();
    const auto size = sink.frameSize();
    const auto orientation = SensorFrames::currentOrientation(position);
    CVPixelBufferRef pixels;
    {
        std::lock_guard lock(mutex_);
        const Frame& last = frames_[picture];
        if (last.pixels && last.orientation == orientation && last.width == size.width &&
            last.height == size.height) {
            pixels = last.pixels;
        }
    }
    // The conversion runs outside the lock, so other camera threads are not held up. A failed
    // conversion stores no pixels and is tried again on that picture's next frame.
    if (!pixels) {
        pixels =
            SensorFrames::fromPicture(pictures_[picture], orientation, size.width, size.height);
        std::lock_guard lock(mutex_);
        frames_[picture] = Frame{orientation, size.width, size.height, pixels};
    }
    if (pixels) {
        sink.sensorFrame(std::move(pixels), time);
    }
    return true;
}
