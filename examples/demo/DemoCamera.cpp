#include "DemoCamera.h"

#include "CountedFrameSource.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "coregraphics/CGImageCodec.h"
#include "simulator/PictureFrameSource.h"
#include "simulator/SimulatedCameras.h"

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
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = "cannot open the picture " + path;
        return nullptr;
    }
    const std::vector<std::uint8_t> data{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    auto picture = CGImageCreateWithEncodedData(data.data(), data.size());
    if (!picture) {
        error = "cannot read the picture " + path + ": not a PNG or JPEG file that decodes";
    }
    return picture;
}

}  // namespace

DemoCamera::DemoCamera(std::vector<CGImageRef> pictures, double fps, std::size_t framesPerPicture)
    : pictures_(std::move(pictures)), fps_(fps), framesPerPicture_(framesPerPicture) {}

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
    return DemoCamera(std::move(pictures), options.fps, framesPerPicture);
}

void DemoCamera::install() {
    film_ = std::make_shared<CountedFrameSource>(std::make_shared<PictureFrameSource>(pictures_, fps_, framesPerPicture_));
    SimulatedCameras::install(AVCaptureDevicePosition::front, film_);
}

bool DemoCamera::isRunning() const { return film_ && film_->isRunning(); }
