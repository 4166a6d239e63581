#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

#include "coregraphics/CGImage.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIImageOrientation.h"

class CountedFrameSource;
class PhotoViewController;
class UIAlertController;
class UIImage;
class UIViewController;
class UIWindow;

// Main thread (the camera's frames are made on camera threads).
// What the end-to-end and stress tests drive the face-capture flow with, through the public
// interface and the simulator only: a host window whose root controller presents the
// framework's screens, and a front camera filming either a scene without a person or a portrait,
// switched by the test. The camera delivers frames at its rate from the moment the session
// runs; the test learns which picture the flow has seen from the camera screen's preview.
class FlowRig {
public:
    enum class Picture { scene, face };

    static constexpr auto kPatience = std::chrono::seconds(30);

    // Installs the camera at `framesPerSecond` and shows the host's window; the camera films
    // the scene.
    explicit FlowRig(double framesPerSecond = 60);
    // Closes whatever is presented, waits for the camera screens to go and the camera to stop,
    // and puts the simulated device back as a process starts.
    ~FlowRig();
    FlowRig(const FlowRig&) = delete;
    FlowRig& operator=(const FlowRig&) = delete;

    // Which picture the camera films from its next frame on.
    void show(Picture picture);
    // Frames the camera has made so far.
    std::uint64_t framesMade() const { return film_->framesMade.load(); }
    // The upright picture.
    static const CGImageRef& picture(Picture picture);

    const std::shared_ptr<UIViewController>& root() const { return root_; }
    // What the framework presented from the host's root, if anything.
    std::shared_ptr<UIViewController> cameraScreen() const;

    // Each pumps the main run loop until it holds (or kPatience passes) and says whether it did.
    // The camera screen is presented, on top and shows the camera's picture.
    bool waitForCameraScreen();
    // The camera screen is on top again (after the alert or the review screen).
    bool waitForCameraScreenOnTop();
    // `count` new preview images of the picture appeared since the call. After two, the flow has
    // finished looking for faces in a frame of that picture, so a tap is served with it.
    bool waitForPreviews(Picture picture, int count = 2);
    // The alert on top, or none.
    std::shared_ptr<UIAlertController> waitForAlert();
    // The review screen on top with its photo shown, or none.
    std::shared_ptr<PhotoViewController> waitForReview();
    // The host's root presents nothing.
    bool waitUntilClosed();
    // No session runs the camera any more: its threads have finished their runs.
    bool waitForCameraToStop();
    // The camera threads that still exist.
    int cameraThreads() const;

    // Shows `picture`, waits until the flow has looked at it and taps the capture button.
    bool capture(Picture picture);

private:
    // Any thread: what the camera films, shared with its frame generator, which may outlive
    // the rig while a session stops.
    struct Film {
        std::atomic<Picture> showing{Picture::scene};
        std::atomic<std::uint64_t> framesMade{0};
        std::mutex mutex;
        std::map<std::pair<Picture, UIImageOrientation>, CVPixelBufferRef> frames;

        // The sensor frame of the picture with the device held as it is now.
        CVPixelBufferRef frameFor(Picture picture);
    };

    // Which picture the preview image shows: the nearer of the two frames.
    Picture identify(const UIImage& preview);

    const std::shared_ptr<Film> film_ = std::make_shared<Film>();
    std::shared_ptr<CountedFrameSource> camera_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIViewController> root_;
    std::weak_ptr<UIViewController> lastCameraScreen_;
};
