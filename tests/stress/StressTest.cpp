// The face-capture flow run over and over in one process, with the camera at full rate: each
// flow starts, taps once without and once with a face, answers the alert, and then approves the
// photo or retakes it and leaves. The test drops its references as soon as it is done with a
// screen, so the last one goes wherever the framework lets go of it (the video-output queue
// included, with frames in flight).
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <deque>
#include <memory>
#include <vector>

#include "FlowRig.h"
#include "Quorel/Quorel.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreen.h"
#include "support/PhotoRecorder.h"
#include "support/ProcessStats.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIView.h"

namespace {

using Picture = FlowRig::Picture;

// The sanitizers make every face scan 20 to 100 times slower: they run fewer flows, and their
// allocators keep freed memory back, so memory is measured in the plain build only.
#if defined(__SANITIZE_THREAD__)
constexpr int kFlows = 10;
constexpr bool kMeasuresMemory = false;
#elif defined(__SANITIZE_ADDRESS__)
constexpr int kFlows = 20;
constexpr bool kMeasuresMemory = false;
#else
constexpr int kFlows = 1000;
constexpr bool kMeasuresMemory = true;
#endif
// Memory and threads are compared with their figures after this flow, once everything that
// lives for the process has been made.
constexpr int kWarmFlows = kFlows / 10;
constexpr std::size_t kMemorySlack = 4 << 20;
// The dispatch pool adds a thread when all of its threads are busy and keeps it for the process;
// a thread a flow left behind would add one a flow.
constexpr int kPoolGrowth = 3;
// A camera faster than the flow can take: frames arrive while the one before is in work.
constexpr double kFullRate = 240;

// Weak references to what one flow made.
struct FlowObjects {
    std::weak_ptr<UIViewController> camera;
    std::weak_ptr<UIView> cameraView;
    std::weak_ptr<UIViewController> alert;
    std::weak_ptr<UIViewController> review;

    bool released() const { return camera.expired() && cameraView.expired() && alert.expired() && review.expired(); }
};

class Stress : public testing::Test {
protected:
    void SetUp() override {
        entry->setDelegate(photos);
        entry->setPresentingViewController(rig.root());
    }

    // One flow; `approve` approves the photo, otherwise it is retaken and the host closes the
    // camera screen.
    void flow(bool approve, FlowObjects& made) {
        entry->start();
        ASSERT_TRUE(rig.waitForCameraScreen());
        made.camera = rig.cameraScreen();
        made.cameraView = rig.cameraScreen()->view();

        // A new camera screen starts with its face flag cleared, and the camera films the scene:
        // a tap at once finds no face.
        ASSERT_TRUE(SimulatedScreen::tapButton("capture"));
        const auto alert = rig.waitForAlert();
        ASSERT_NE(alert, nullptr);
        made.alert = alert;
        ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
        ASSERT_TRUE(rig.waitForCameraScreenOnTop());

        ASSERT_TRUE(rig.capture(Picture::face));
        const auto review = rig.waitForReview();
        ASSERT_NE(review, nullptr);
        made.review = review;
        if (approve) {
            ASSERT_TRUE(SimulatedScreen::tapButton("Approve"));
        } else {
            ASSERT_TRUE(SimulatedScreen::tapButton("Retake"));
            ASSERT_TRUE(rig.waitForCameraScreenOnTop());
            rig.root()->dismissViewControllerAnimated(true, nullptr);
        }
        ASSERT_TRUE(rig.waitUntilClosed());
        rig.show(Picture::scene);
    }

    // Waits for the objects of the flows before the last one to go (the last one may still be
    // stopping its camera) and forgets them.
    void expectReleased(std::deque<FlowObjects>& flows, std::size_t keep) {
        while (flows.size() > keep) {
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return flows.front().released(); }, FlowRig::kPatience))
                << "a flow's screens are still alive";
            flows.pop_front();
        }
    }

    FlowRig rig{kFullRate};
    const std::shared_ptr<QuorelInit> entry = QuorelInit::shared();
    const std::shared_ptr<PhotoRecorder> photos = std::make_shared<PhotoRecorder>();
};

TEST_F(Stress, ThousandFlowsInOneProcess) {
    std::deque<FlowObjects> flows;
    std::size_t warmMemory = 0;
    int warmThreads = 0;
    const auto started = std::chrono::steady_clock::now();
    for (int n = 1; n <= kFlows; ++n) {
        const bool approve = n % 2 == 1;
        flows.emplace_back();
        flow(approve, flows.back());
        if (HasFatalFailure()) {
            FAIL() << "flow " << n << " of " << kFlows;
        }
        ASSERT_EQ(photos->photos.size(), approve ? 1u : 0u) << "flow " << n;
        photos->photos.clear();
        expectReleased(flows, 1);
        if (n == kWarmFlows) {
            ASSERT_TRUE(rig.waitForCameraToStop());
            warmMemory = ProcessStats::residentBytes();
            warmThreads = ProcessStats::threadCount();
        }
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - started;

    expectReleased(flows, 0);
    ASSERT_TRUE(rig.waitForCameraToStop());
    EXPECT_TRUE(photos->allOnMainThread);
    // Every camera thread has ended; the others are the main thread and the dispatch pool's.
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return rig.cameraThreads() == 0; }, FlowRig::kPatience));
    EXPECT_LE(ProcessStats::threadCount(), warmThreads + kPoolGrowth)
        << ProcessStats::threadCount() << " threads after the flows, " << warmThreads << " after flow "
        << kWarmFlows;
    const std::size_t memory = ProcessStats::residentBytes();
    if (kMeasuresMemory) {
        EXPECT_LE(memory, warmMemory + kMemorySlack)
            << "resident " << memory / 1024 << " KiB after flow " << kFlows << ", " << warmMemory / 1024
            << " KiB after flow " << kWarmFlows;
    }

    const double perFlow = elapsed.count() / kFlows;
    std::printf("stress: %d flows, %.1f ms a flow; resident %zu KiB after flow %d, %zu KiB after flow %d; "
                "%d threads after flow %d, %d after flow %d\n",
                kFlows, perFlow, warmMemory / 1024, kWarmFlows, memory / 1024, kFlows, warmThreads, kWarmFlows,
                ProcessStats::threadCount(), kFlows);
    RecordProperty("flows", kFlows);
    RecordProperty("ms_per_flow", static_cast<int>(perFlow + 0.5));
}

}  // namespace
