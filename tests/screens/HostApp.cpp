/*
 * Sets up and tears down the simulated host around each screens test, and drives the framework by
 * pumping the main run loop. The constructor resets the simulator, makes face detection succeed,
 * installs the counting front camera and a key window, then points QuorelInit::shared() at the
 * recorder delegate and the root. The destructor undoes this and lets queued main-thread work
 * finish. startCamera, sendFrame and capture each trigger one step, then pump until that step
 * shows, so they must run on the main thread. sendFrame keeps the last delivery so teardown can
 * wait for it.
 */
#include "HostApp.h"

#include <algorithm>

#include "dispatch/RunLoop.h"
#include "foundation/ClassRegistry.h"
#include "simulator/SimulatedCameras.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/SimulatedFaceDetection.h"
#include "simulator/SimulatedScreen.h"
#include "support/PictureFrames.h"
#include "uikit/UIButton.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"

// The count goes up only after the base class's willRun, so it records a session that is actually
// about to capture. startCamera compares this count from before and after start().
void HostApp::Camera::willRun() {
    ManualFrameSource::willRun();
    ++starts_;
}

HostApp::HostApp() {
    SimulatedScreen::reset();
    SimulatedCameras::reset();
    SimulatedDevice::reset();
    SimulatedFaceDetection::succeed();
    // Installed after the reset, so the reset cannot remove this camera.
    SimulatedCameras::install(AVCaptureDevicePosition::front, camera);
    root = std::make_shared<UIViewController>();
    window = UIWindow::create();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    QuorelInit::shared()->setDelegate(delegate);
    QuorelInit::shared()->setPresentingViewController(root);
}

HostApp::~HostApp() {
    QuorelInit::shared()->setDelegate(nullptr);
    QuorelInit::shared()->setPresentingViewController(nullptr);
    window.reset();
    root.reset();
    // The screen is reset before the drain, so work the screens still queued runs with no window.
    // Cameras and device stay installed until that work has run.
    SimulatedScreen::reset();
    // Let whatever the screens queued for the main thread run before the next test.
    if (lastDelivery_) {
        // Waits for the frame sendFrame sent last, so it is not still being processed when the
        // next test resets the cameras.
        pumpUntil([&] { return lastDelivery_->isFinished(); });
    }
    RunLoop::main().drain();
    SimulatedCameras::reset();
    SimulatedDevice::reset();
}

bool HostApp::pumpUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
    return RunLoop::main().runUntil(done, timeout);
}

std::shared_ptr<UIViewController> HostApp::startCamera() {
    // Read before start(), so a camera started by an earlier screen does not satisfy the wait.
    // With 2 starts before, the wait needs 3 or more and the camera screen on top.
    const int starts = camera->starts();
    QuorelInit::shared()->start();
    if (!pumpUntil([&] { return camera->starts() > starts && classNameOf(top()) == "CameraViewController"; })) {
        return nullptr;
    }
    return top();
}

bool HostApp::sendFrame(const CMSampleBufferRef& frame) {
    lastDelivery_ = camera->send(frame);
    // A finished delivery may still have been dropped, so only a finished and delivered frame
    // counts. On a timeout the result is false and delivery is not checked.
    return pumpUntil([&] { return lastDelivery_->isFinished(); }) && lastDelivery_->wasDelivered();
}

bool HostApp::capture(const CMSampleBufferRef& frame) {
    // The && short-circuits: when no capture button can be tapped, no frame is sent.
    return SimulatedScreen::tapButton("capture") && sendFrame(frame);
}

std::shared_ptr<UIViewController> HostApp::top() { return SimulatedScreen::topViewController(); }

std::string HostApp::classNameOf(const std::shared_ptr<UIViewController>& controller) {
    // A null controller, or one the registry has no class for, gives "". Comparing that with a
    // class name is then simply false.
    const RuntimeClass* runtimeClass = controller ? ClassRegistry::shared().classOf(*controller) : nullptr;
    return runtimeClass != nullptr ? runtimeClass->name() : "";
}

std::shared_ptr<UIImageView> HostApp::findImageView(const std::shared_ptr<UIView>& view, const std::string& identifier) {
    if (!view) {
        return nullptr;
    }
    // Depth-first, view before subviews, subviews in listed order, so the first match in that
    // order is returned.
    if (auto imageView = std::dynamic_pointer_cast<UIImageView>(view);
        imageView && view->accessibilityIdentifier() == identifier) {
        return imageView;
    }
    for (const auto& subview : view->subviews()) {
        if (auto found = findImageView(subview, identifier)) {
            return found;
        }
    }
    return nullptr;
}

CMSampleBufferRef HostApp::faceFrame() { return pictureFrame("astronaut.jpg"); }

CMSampleBufferRef HostApp::noFaceFrame() {
    // Every byte is set to the same value 90, giving a flat picture with no face in it.
    auto pixels = CVPixelBuffer::create(480, 360, kCVPixelFormatType_32BGRA);
    std::fill_n(pixels->baseAddress(), pixels->dataSize(), std::uint8_t{90});
    return CMSampleBuffer::create(pixels);
}

bool HostApp::holdsFrame(const std::shared_ptr<UIImage>& image, const CMSampleBufferRef& frame) {
    // A null image passes a null CGImage to samePixels, which decides the result.
    return samePixels(image ? image->CGImage() : nullptr, CMSampleBufferGetImageBuffer(frame));
}
