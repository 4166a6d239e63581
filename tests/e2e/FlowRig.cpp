/*
 * Drives the end-to-end flow tests. It installs a generated front camera whose frames show one of
 * two sample pictures, puts a root controller on a visible window, and offers waits that run the
 * main run loop until the camera screen, previews of a picture, an alert, the review screen or
 * closing appears, each bounded by kPatience. Frames are built on first use per picture and sensor
 * orientation and cached in the shared film, which the camera's generator and identify read under
 * its mutex. The destructor dismisses what is presented, waits for the last camera screen to be
 * released and the camera to stop, then resets the simulated screen, cameras and device.
 */
#include "FlowRig.h"

#include <cstdlib>
#include <filesystem>

#include "Quorel/PhotoViewController.h"
#include "CountedFrameSource.h"
#include "Quorel/QuorelInit.h"
#include "ShownImage.h"
#include "avfoundation/AVCaptureDevicePosition.h"
#include "dispatch/RunLoop.h"
#include "simulator/GeneratedFrameSource.h"
#include "simulator/SensorFrames.h"
#include "simulator/SimulatedCameras.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIImage.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// The camera's frames: the size of the session's medium preset, as the sensor delivers them.
constexpr std::size_t kFrameWidth = 480;
constexpr std::size_t kFrameHeight = 360;

// Reached once per picture through the function-local statics in picture(); a missing file ends
// the run instead of leaving a null image.
CGImageRef readSample(const char* name) {
    const auto image = UIImage::imageWithContentsOfFile(std::filesystem::path(QUOREL_SAMPLES_DIR) / name);
    if (!image) {
        std::abort();  // the samples ship with the tree
    }
    return image->CGImage();
}

// How far apart two 32-bit BGRA bitmaps of the same shape look: the mean difference of their
// colours on a coarse grid.
double distance(const std::uint8_t* a, std::size_t aRowBytes, const std::uint8_t* b, std::size_t bRowBytes,
                std::size_t width, std::size_t height) {
    // Samples 16 by 16 cell centres: for width 480, gx 0 gives x = 480/32 = 15 and gx 15 gives
    // 31*480/32 = 465.
    constexpr std::size_t kGrid = 16;
    double sum = 0;
    for (std::size_t gy = 0; gy < kGrid; ++gy) {
        for (std::size_t gx = 0; gx < kGrid; ++gx) {
            const std::size_t x = (2 * gx + 1) * width / (2 * kGrid), y = (2 * gy + 1) * height / (2 * kGrid);
            for (std::size_t channel = 0; channel < 3; ++channel) {
                // y*rowBytes + x*4 reaches the pixel; channels 0 to 2 are blue, green and red, and
                // alpha at 3 is skipped.
                sum += std::abs(int{a[y * aRowBytes + x * 4 + channel]} - int{b[y * bRowBytes + x * 4 + channel]});
            }
        }
    }
    // Mean absolute difference per channel: 0 for identical samples, at most 255.
    return sum / (kGrid * kGrid * 3);
}

}  // namespace

CVPixelBufferRef FlowRig::Film::frameFor(Picture picture) {
    // Read before locking; with the picture it keys the cache, so a new orientation of the device
    // gets its own frames.
    const auto orientation = SensorFrames::currentOrientation(AVCaptureDevicePosition::front);
    std::lock_guard lock(mutex);
    // operator[] inserts an empty entry on first use, which the check below fills; the lock keeps
    // the generator and identify from building one frame twice.
    auto& frame = frames[{picture, orientation}];
    if (!frame) {
        frame = SensorFrames::fromPicture(FlowRig::picture(picture), orientation, kFrameWidth, kFrameHeight);
    }
    return frame;
}

const CGImageRef& FlowRig::picture(Picture picture) {
    static const CGImageRef scene = readSample("coffee.jpg");
    static const CGImageRef face = readSample("grace_hopper.jpg");
    // Any picture other than face gives the scene.
    return picture == Picture::face ? face : scene;
}

FlowRig::FlowRig(double framesPerSecond) {
    camera_ = std::make_shared<CountedFrameSource>(std::make_shared<GeneratedFrameSource>(
        [film = film_](std::uint64_t) {
            ++film->framesMade;
            return film->frameFor(film->showing.load());
        },
        framesPerSecond));
    SimulatedCameras::install(AVCaptureDevicePosition::front, camera_);
    window_ = UIWindow::create();
    root_ = std::make_shared<UIViewController>();
    window_->setRootViewController(root_);
    window_->makeKeyAndVisible();
}

FlowRig::~FlowRig() {
    if (root_->presentedViewController()) {
        root_->dismissViewControllerAnimated(false, nullptr);
        // Waits for the dismissal to finish before the camera screen's release is awaited below.
        waitUntilClosed();
    }
    // No frame may be in work when the test process exits: the face detector's cache does not
    // outlive the static destructors that run then.
    RunLoop::main().runUntil([&] { return lastCameraScreen_.expired(); }, kPatience);
    waitForCameraToStop();
    // Clears what the rig set on the shared singleton so the next test starts from none.
    QuorelInit::shared()->setDelegate(nullptr);
    QuorelInit::shared()->setPresentingViewController(nullptr);
    SimulatedScreen::reset();
    SimulatedCameras::reset();
    SimulatedDevice::reset();
}

void FlowRig::show(Picture picture) { film_->showing.store(picture); }

std::shared_ptr<UIViewController> FlowRig::cameraScreen() const { return root_->presentedViewController(); }

bool FlowRig::waitForCameraScreen() {
    return RunLoop::main().runUntil(
        [&] {
            const auto camera = cameraScreen();
            // Remembered whenever seen, so the destructor can wait until it is released.
            if (camera) {
                lastCameraScreen_ = camera;
            }
            // Ready only when the camera screen is on top, has loaded its view and shows an image.
            return camera && SimulatedScreen::topViewController() == camera && camera->isViewLoaded() &&
                   ShownImage::in(camera->view());
        },
        kPatience);
}

bool FlowRig::waitForCameraScreenOnTop() {
    return RunLoop::main().runUntil(
        [&] {
            const auto camera = cameraScreen();
            // Unlike waitForCameraScreen, also demands that nothing is presented over the camera
            // screen.
            return camera && SimulatedScreen::topViewController() == camera && !camera->presentedViewController();
        },
        kPatience);
}

FlowRig::Picture FlowRig::identify(const UIImage& preview) {
    const auto& bitmap = *preview.CGImage();
    const auto distanceTo = [&](Picture picture) {
        const auto frame = film_->frameFor(picture);
        if (frame->width() != bitmap.width() || frame->height() != bitmap.height()) {
            // 1e9 lies far above the largest possible mean of 255, so a frame of the wrong size
            // always loses.
            return 1e9;
        }
        return distance(bitmap.bytes(), bitmap.bytesPerRow(), frame->baseAddress(), frame->bytesPerRow(),
                        bitmap.width(), bitmap.height());
    };
    // A tie goes to the scene.
    return distanceTo(Picture::face) < distanceTo(Picture::scene) ? Picture::face : Picture::scene;
}

bool FlowRig::waitForPreviews(Picture picture, int count) {
    const auto camera = cameraScreen();
    if (!camera) {
        return false;
    }
    // The image already shown counts as old, so only previews that appear after this call are
    // counted.
    std::shared_ptr<UIImage> last = ShownImage::in(camera->view());
    int seen = 0;
    return RunLoop::main().runUntil(
        [&] {
            auto preview = ShownImage::in(camera->view());
            if (preview && preview != last) {
                last = std::move(preview);
                // A preview of the other picture moves last forward but adds nothing to seen.
                seen += identify(*last) == picture ? 1 : 0;
            }
            return seen >= count;
        },
        kPatience);
}

std::shared_ptr<UIAlertController> FlowRig::waitForAlert() {
    std::shared_ptr<UIAlertController> alert;
    RunLoop::main().runUntil(
        [&] { return (alert = std::dynamic_pointer_cast<UIAlertController>(SimulatedScreen::topViewController())) != nullptr; },
        kPatience);
    return alert;
}

std::shared_ptr<PhotoViewController> FlowRig::waitForReview() {
    std::shared_ptr<PhotoViewController> review;
    const bool shown = RunLoop::main().runUntil(
        [&] {
            review = std::dynamic_pointer_cast<PhotoViewController>(SimulatedScreen::topViewController());
            return review && review->isViewLoaded() && ShownImage::in(review->view());
        },
        kPatience);
    // A controller found but not yet loaded or not yet showing an image when time ran out gives
    // null.
    return shown ? review : nullptr;
}

bool FlowRig::waitUntilClosed() {
    return RunLoop::main().runUntil([&] { return !root_->presentedViewController(); }, kPatience);
}

// Threads counted by the wrapper around the generated camera.
int FlowRig::cameraThreads() const { return camera_->livingThreads(); }

bool FlowRig::waitForCameraToStop() {
    return RunLoop::main().runUntil([&] { return !camera_->isRunning(); }, kPatience);
}

bool FlowRig::capture(Picture picture) {
    show(picture);
    // Taps capture only after previews of the requested picture have appeared, using the default
    // count.
    return waitForPreviews(picture) && SimulatedScreen::tapButton("capture");
}
