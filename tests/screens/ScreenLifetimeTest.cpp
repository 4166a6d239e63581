/*
 * Checks that the camera screen, its view model, capture session and both queues are released, and
 * that work queued for them after they went never reaches them. Owned keeps weak references to all
 * of these, so allGone tells whether anything still keeps them alive. Gate holds a queue's work on
 * a latch, to order events across threads: a test queues the wait, lets the screens go, then opens
 * it. The tests drop the last reference to the screen on the main thread, on the video output
 * queue, on the session queue, and while frames stream in from another thread.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "FrameworkScreens.h"
#include "HostApp.h"
#include "Screens/CameraViewController.h"
#include "avfoundation/AVCaptureVideoDataOutput.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreen.h"
#include "support/Latch.h"
#include "support/StderrCapture.h"
#include "support/StdoutCapture.h"
#include "uikit/UIStoryboard.h"

namespace {

using namespace std::chrono_literals;

// Weak references to a camera screen and everything it owns.
struct Owned {
    // On a null screen it records a failure and leaves every reference empty, so allGone is then
    // true.
    explicit Owned(const std::shared_ptr<CameraViewController>& camera) {
        if (!camera) {
            ADD_FAILURE() << "no camera screen";
            return;
        }
        screen = camera;
        viewModel = camera->cameraMasterViewModel;
        session = camera->cameraMasterViewModel->captureSession.value();
        sessionQueue = camera->cameraMasterViewModel->sessionQueue.value();
        // Keeps the callback queue of the last output in the list. The outputs are cast as video
        // data outputs.
        for (const auto& output : camera->cameraMasterViewModel->captureSession.value()->outputs()) {
            videoOutputQueue = std::dynamic_pointer_cast<AVCaptureVideoDataOutput>(output)->sampleBufferCallbackQueue();
        }
    }
    bool allGone() const {
        return screen.expired() && viewModel.expired() && session.expired() && sessionQueue.expired() &&
               videoOutputQueue.expired();
    }

    std::weak_ptr<CameraViewController> screen;
    std::weak_ptr<CameraMasterViewModel> viewModel;
    std::weak_ptr<AVCaptureSession> session;
    std::weak_ptr<DispatchQueue> sessionQueue;
    std::weak_ptr<DispatchQueue> videoOutputQueue;
};

// Holds a queue's work until opened, at the latest when the test ends.
class Gate {
public:
    // Opening on destruction frees a queue still blocked on the gate when a test ends early.
    ~Gate() { open(); }
    void open() { latch_->open(); }
    // Work that waits for the gate.
    std::function<void()> wait() const {
        // The lambda copies the shared latch, so the queued wait may outlive the Gate. The 60 s
        // bound ends the wait even if the latch is never opened.
        return [latch = latch_] { latch->wait(60s); };
    }

private:
    std::shared_ptr<Latch> latch_ = std::make_shared<Latch>();
};

class ScreenLifetimeTest : public testing::Test {
protected:
    // The road up to the review screen; `beforeTap` sees the camera screen once it runs. The
    // camera screen is handed back.
    std::shared_ptr<CameraViewController> openReviewScreen(
        const std::function<void(CameraViewController&)>& beforeTap = [](CameraViewController&) {}) {
        // beforeTap runs only for a camera screen. With none, the expectation below fails and no
        // frames are sent.
        auto screen = asCameraScreen(host.startCamera());
        if (screen) {
            beforeTap(*screen);
        }
        EXPECT_TRUE(screen && host.sendFrame(HostApp::faceFrame()) && host.capture(HostApp::faceFrame()));
        EXPECT_TRUE(waitForReviewScreen());
        return screen;
    }
    // The host lets go of its window and controllers, and with them the presented screens.
    void releaseTheScreens() {
        // Drops every holder on the host side: QuorelInit's presenter, the window, the root, and
        // the simulated screen.
        QuorelInit::shared()->setPresentingViewController(nullptr);
        host.window.reset();
        host.root.reset();
        SimulatedScreen::reset();
    }

    HostApp host;
};

TEST_F(ScreenLifetimeTest, ApprovalReleasesTheCameraScreenItsViewModelSessionAndQueues) {
    const Owned owned(openReviewScreen());
    ASSERT_TRUE(SimulatedScreen::tapButton("approve"));
    EXPECT_TRUE(HostApp::pumpUntil([&] { return owned.allGone(); }));
}

TEST_F(ScreenLifetimeTest, AStopThatRunsAfterTheViewModelWentWritesSelfIsNil) {
    // Declared first, so it is destroyed last and opens the latch after everything else in the
    // test.
    Gate gate;
    std::shared_ptr<DispatchQueue> sessionQueue;
    const Owned owned(openReviewScreen([&](CameraViewController& screen) {
        // Held by the test so the queue outlives the view model and can run the held work after it
        // went.
        sessionQueue = screen.cameraMasterViewModel->sessionQueue.value();
        // Session work waits from here on: the stop that the review screen's cover queues too.
        sessionQueue->async(gate.wait());
    }));
    ASSERT_TRUE(sessionQueue);
    ASSERT_TRUE(SimulatedScreen::tapButton("approve"));
    // Only the screen and the view model must be gone; the session queue is still held here and
    // blocked.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return owned.screen.expired() && owned.viewModel.expired(); }));

    // Capture begins before the gate opens, so whatever the held stop prints is caught.
    StdoutCapture out;
    gate.open();
    auto done = std::make_shared<std::atomic<bool>>(false);
    // A marker queued last; the output is read only after it has run.
    sessionQueue->async([done] { done->store(true); });
    ASSERT_TRUE(HostApp::pumpUntil([&] { return done->load(); }));
    const auto lines = out.lines();
    ASSERT_FALSE(lines.empty());
    for (const auto& line : lines) {
        // Every line the late work printed must be this message, and at least one must appear.
        EXPECT_EQ(line, "Self is nil!");
    }
}

// A delivery already on the main queue when the camera screen goes never reaches it.
struct QueuedDelivery {
    const char* name;
    std::function<void(CameraMasterViewModel&)> publish;
    // The screen goes between the photo's two main-queue hops, not before the first.
    bool betweenTheHops;
};

void PrintTo(const QueuedDelivery& delivery, std::ostream* os) { *os << delivery.name; }

class QueuedDeliveryTest : public ScreenLifetimeTest, public testing::WithParamInterface<QueuedDelivery> {};

TEST_P(QueuedDeliveryTest, IsDroppedWhenTheScreenIsGone) {
    std::weak_ptr<CameraViewController> screen;
    {
        const auto camera = asCameraScreen(host.startCamera());
        ASSERT_TRUE(camera);
        screen = camera;
        // The delivery this queues for the main queue runs only at the drain below, after the
        // release.
        GetParam().publish(*camera->cameraMasterViewModel);
    }
    bool goneWhenReleased = false;
    const auto release = [&] {
        releaseTheScreens();
        // The screen must already be gone at the release itself, not later.
        goneWhenReleased = screen.expired();
    };
    if (GetParam().betweenTheHops) {
        DispatchQueue::main()->async(release);  // after the first hop, before the second it queues
    } else {
        release();
    }

    StderrCapture err;
    // Runs the queued delivery, and for a photo its second hop, with the screen gone. Nothing may
    // reach stderr, and nothing may be presented.
    RunLoop::main().drain();
    EXPECT_EQ(err.text(), "");
    EXPECT_TRUE(goneWhenReleased);
    EXPECT_EQ(HostApp::top(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Table, QueuedDeliveryTest,
    testing::Values(
        QueuedDelivery{"NoFaceAlert", [](CameraMasterViewModel& model) { model.makeErrorAlert.accept(true); }, false},
        QueuedDelivery{"Photo",
                       [](CameraMasterViewModel& model) { model.capturedImage.accept(std::make_shared<UIImage>()); },
                       false},
        QueuedDelivery{"PhotosSecondHop",
                       [](CameraMasterViewModel& model) { model.capturedImage.accept(std::make_shared<UIImage>()); },
                       true}),
    [](const testing::TestParamInfo<QueuedDelivery>& info) { return info.param.name; });

// The last reference to the camera screen may go on any of its three threads.

TEST_F(ScreenLifetimeTest, ReleasedOnTheMainThread) {
    std::unique_ptr<Owned> owned;
    {
        const auto screen = asCameraScreen(host.startCamera());
        ASSERT_TRUE(screen && host.sendFrame(HostApp::faceFrame()));
        // Built inside the scope, so the test's strong pointer is gone before the release.
        owned = std::make_unique<Owned>(screen);
    }
    releaseTheScreens();
    // Expired straight after the release, so the main thread dropped the last reference.
    EXPECT_TRUE(owned->screen.expired());
    // The rest may go later on their own queues, so the test pumps until it has gone.
    EXPECT_TRUE(HostApp::pumpUntil([&] { return owned->allGone(); }));
}

TEST_F(ScreenLifetimeTest, ReleasedOnTheVideoOutputQueueByAFrameInFlight) {
    std::unique_ptr<Owned> owned;
    auto served = std::make_shared<Latch>();
    DisposeBag watch;
    std::shared_ptr<SimulatedFrameDelivery> delivery;
    {
        const auto screen = asCameraScreen(host.startCamera());
        ASSERT_TRUE(screen);
        owned = std::make_unique<Owned>(screen);
        screen->cameraMasterViewModel->canTakePhoto.asObservable()
            .subscribe([served, first = true](bool request) mutable {
                if (!std::exchange(first, false) && !request) {
                    served->open();
                }
            })
            .disposed(watch);
        ASSERT_TRUE(SimulatedScreen::tapButton("capture"));
        // Sent without pumping: the main run loop does not run until after the release.
        delivery = host.camera->send(HostApp::noFaceFrame());
        // The frame has served the tap; its preview now waits for the main queue, which does not
        // run until the screens are let go.
        ASSERT_TRUE(served->wait(60s));
    }
    releaseTheScreens();
    // Still alive, because the preview waiting for the main queue keeps the screen after the host
    // let go.
    EXPECT_FALSE(owned->screen.expired());
    EXPECT_TRUE(HostApp::pumpUntil([&] { return owned->allGone() && delivery->isFinished(); }));
    // Runs what the finished delivery left on the main queue; nothing may end up presented.
    RunLoop::main().drain();
    EXPECT_EQ(HostApp::top(), nullptr);
}

TEST_F(ScreenLifetimeTest, ReleasedOnTheSessionQueueByTheQueuedOutputSetup) {
    Gate gate;
    std::weak_ptr<CameraViewController> weakScreen;
    std::weak_ptr<CameraMasterViewModel> viewModel;
    {
        using MakeFromStoryboard = std::shared_ptr<CameraViewController> (*)(const NSCoder&);
        // Loaded from the bundle holding CameraViewController::create, not through start(), so the
        // test decides when the camera setup can run. The cast picks the overload taking an
        // NSCoder.
        const auto storyboard = UIStoryboard::storyboardWithName(
            "Storyboard", bundleForFunction(static_cast<MakeFromStoryboard>(&CameraViewController::create)));
        ASSERT_TRUE(storyboard);
        const auto screen = asCameraScreen(storyboard->instantiateViewControllerWithIdentifier("CameraViewController"));
        ASSERT_TRUE(screen);
        weakScreen = screen;
        viewModel = screen->cameraMasterViewModel;
        // Blocks the session queue before the view loads, so the setups queued by the load wait
        // behind it.
        screen->cameraMasterViewModel->sessionQueue.value()->async(gate.wait());
        // Loading the view queues the camera setups behind the gate.
        host.root->presentViewController(screen, true, nullptr);
        ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == screen; }));
    }
    releaseTheScreens();
    RunLoop::main().drain();
    // Still alive, because the setups held on the session queue keep the screen.
    EXPECT_FALSE(weakScreen.expired());
    gate.open();
    // Opening the gate runs the held setups; the last reference then goes on the session queue.
    EXPECT_TRUE(HostApp::pumpUntil([&] { return weakScreen.expired() && viewModel.expired(); }));
}

TEST_F(ScreenLifetimeTest, ReleasedWhileFramesKeepComing) {
    std::unique_ptr<Owned> owned;
    {
        const auto screen = asCameraScreen(host.startCamera());
        ASSERT_TRUE(screen);
        owned = std::make_unique<Owned>(screen);
    }
    const auto frame = HostApp::noFaceFrame();
    // Sends frames as fast as it can until the jthread's destructor asks it to stop at the end of
    // the test.
    std::jthread camera([&](std::stop_token stop) {
        while (!stop.stop_requested()) {
            host.camera->send(frame);
            std::this_thread::yield();
        }
    });
    // The tap and the release happen while frames keep arriving, so both race with delivery.
    ASSERT_TRUE(SimulatedScreen::tapButton("capture"));
    releaseTheScreens();
    EXPECT_TRUE(HostApp::pumpUntil([&] { return owned->allGone(); }));
}

}  // namespace
