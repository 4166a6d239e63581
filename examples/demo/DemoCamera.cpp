#include "DemoCamera.h"

#include "CountedFrameSource.h"

#include <cmath>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <memory>
#include <utility>
#include <vector>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "coregraphics/CGImage.h"
#include "simulator/PictureFrameSource.h"
#include "simulator/SimulatedCameras.h"
#include "uikit/UIImage.h"

namespace {

// How long each sample picture stays in front of the camera.
constexpr double kSampleSeconds = 1.5;

// A scene for a moment, then a person for twice as long, then the scene again: the first tap
// (after a second) finds no face, the second (a second later, or later while screenshots are
// written) finds the person.
std::vector<std::string> samplePaths() {
    const std::filesystem::path samples(QUOREL_SAMPLES_DIR);
    const auto scene = samples / "coffee.jpg", person = samples / "grace_hopper.jpg";
    return {scene, person, person, scene};
}

// The picture in the file, or none with the reason in `error`.
CGImageRef readPicture(const std::string& path, std::string& error) {
    if (!std::ifstream(path, std::ios::binary)) {
        error = "cannot open the picture " + path;
        return nullptr;
    }
    const auto image = UIImage::imageWithContentsOfFile(path);
    if (!image) {
        error = "cannot read the picture " + path + ": not a PNG or JPEG file that decodes";
        return nullptr;
    }
    return image->CGImage();
}

}  // namespace

DemoCamera::DemoCamera(std::shared_ptr<CountedFrameSource> film) : film_(std::move(film)) {}

std::optional<DemoCamera> DemoCamera::load(const DemoOptions& options, std::string& error) {
    const bool samples = options.frames.empty();
    std::vector<CGImageRef> pictures;
    for (const auto& path : samples ? samplePaths() : options.frames) {
        auto picture = readPicture(path, error);
        if (!picture) {
            return std::nullopt;
        }
        pictures.push_back(std::move(picture));
    }
    const auto framesPerPicture = samples ? static_cast<std::size_t>(std::lround(kSampleSeconds * options.fps)) : 1;
    return DemoCamera(std::make_shared<CountedFrameSource>(
        std::make_shared<PictureFrameSource>(std::move(pictures), options.fps, framesPerPicture)));
}

void DemoCamera::install() { SimulatedCameras::install(AVCaptureDevicePosition::front, film_); }

bool DemoCamera::isRunning() const { return film_->isRunning(); }
