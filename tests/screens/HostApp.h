#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "Quorel/Quorel.h"
#include "coremedia/CMSampleBuffer.h"
#include "simulator/ManualFrameSource.h"
#include "support/PhotoRecorder.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

// Main thread.
// What a host app on the simulated device gives the framework: a key window whose root
// controller the screens are presented from, a front camera that the test feeds one frame at a
// time, and a delegate that records the photos. It points QuorelInit::shared() at them; the
// destructor clears that and leaves the simulator as it found it.
class HostApp {
public:
    // A front camera that counts how often a session started capturing from it.
    class Camera : public ManualFrameSource {
    public:
        void willRun() override;
        int starts() const { return starts_.load(); }

    private:
        std::atomic<int> starts_{0};
    };

    HostApp();
    ~HostApp();
    HostApp(const HostApp&) = delete;
    HostApp& operator=(const HostApp&) = delete;

    // Pumps the main run loop until `done` holds; false after the timeout.
    static bool pumpUntil(const std::function<bool()>& done,
                          std::chrono::milliseconds timeout = std::chrono::seconds(60));

    // start(), then waits until the camera screen is on screen with its camera running (a frame
    // sent now reaches it). The camera screen, or null when it did not come up.
    std::shared_ptr<UIViewController> startCamera();
    // Sends the frame and pumps until the camera screen is done with it; whether it got it.
    bool sendFrame(const CMSampleBufferRef& frame);
    // A tap on the capture button, then a frame to serve it; whether the frame got there.
    bool capture(const CMSampleBufferRef& frame);

    // The controller on top and the object runtime's name of its class ("" for none).
    static std::shared_ptr<UIViewController> top();
    static std::string classNameOf(const std::shared_ptr<UIViewController>& controller);
    // The first image view below `view` whose accessibility identifier is `identifier`.
    static std::shared_ptr<UIImageView> findImageView(const std::shared_ptr<UIView>& view,
                                                      const std::string& identifier);

    // Camera frames of the size the screens' camera delivers (480 x 360), as the front camera
    // takes them with the device upright: of a sample picture with a face, and of one without.
    static CMSampleBufferRef faceFrame();
    static CMSampleBufferRef noFaceFrame();
    // Whether the image holds exactly the frame's pixels.
    static bool holdsFrame(const std::shared_ptr<UIImage>& image, const CMSampleBufferRef& frame);

    const std::shared_ptr<Camera> camera = std::make_shared<Camera>();
    const std::shared_ptr<PhotoRecorder> delegate = std::make_shared<PhotoRecorder>();
    std::shared_ptr<UIWindow> window;
    std::shared_ptr<UIViewController> root;

private:
    // The last frame sendFrame sent: the test does not end while it is still being processed.
    std::shared_ptr<SimulatedFrameDelivery> lastDelivery_;
};
