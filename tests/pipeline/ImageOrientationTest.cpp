/*
 * Checks UIUtilities::imageOrientation against a table of device and status-bar orientations. The
 * front camera gets a mirrored orientation, and every other position, including values outside the
 * enumeration, gets the unmirrored one. The status bar is consulted only when the device lies flat
 * or its orientation is unknown. Off the main thread that read hops to the main queue, so the
 * tests pump the main run loop or check that no hop happens for an upright device. Orientation
 * values outside their enumerations must stop the process with a fatal error.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "PipelineSupport.h"
#include "Quorel/UIUtilities.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/probes/PlatformCallLog.h"
#include "support/CaseNames.h"

namespace {

using namespace std::chrono_literals;
using D = UIDeviceOrientation;
using S = UIInterfaceOrientation;
using O = UIImageOrientation;
using P = AVCaptureDevicePosition;

// Gives the expected image orientations for one device and status-bar pair.
struct OrientationCase {
    D device;
    S statusBar;
    O front;
    O other;  // back, unspecified and any other position
};

// Every device orientation; the flat and unknown ones under every status bar.
const OrientationCase kCases[] = {
    {D::portrait, S::landscapeLeft, O::leftMirrored, O::right},
    {D::portraitUpsideDown, S::portrait, O::rightMirrored, O::left},
    {D::landscapeLeft, S::portrait, O::downMirrored, O::up},
    {D::landscapeRight, S::portrait, O::upMirrored, O::down},
    {D::faceUp, S::portrait, O::leftMirrored, O::right},
    {D::faceDown, S::landscapeLeft, O::upMirrored, O::down},
    {D::unknown, S::unknown, O::leftMirrored, O::right},
    {D::faceUp, S::portraitUpsideDown, O::rightMirrored, O::left},
    {D::faceDown, S::landscapeRight, O::downMirrored, O::up},
    {D::unknown, S::landscapeLeft, O::upMirrored, O::down},
};

class ImageOrientationTest : public testing::TestWithParam<OrientationCase> {
protected:
    // Each case sets both values; TearDown resets them so later suites start from defaults.
    void SetUp() override {
        SimulatedDevice::setOrientation(GetParam().device);
        SimulatedDevice::setStatusBarOrientation(GetParam().statusBar);
    }
    void TearDown() override { SimulatedDevice::reset(); }
};

TEST_P(ImageOrientationTest, OnTheMainThread) {
    const auto& c = GetParam();
    EXPECT_EQ(UIUtilities::imageOrientation(P::front), c.front);
    EXPECT_EQ(UIUtilities::imageOrientation(P::back), c.other);
    EXPECT_EQ(UIUtilities::imageOrientation(P::unspecified), c.other);
    // A position outside the enumeration falls into the same branch as back and unspecified.
    EXPECT_EQ(UIUtilities::imageOrientation(static_cast<P>(7)), c.other);
}

bool liesFlatOrIsUnknown(D device) { return device == D::unknown || device == D::faceUp || device == D::faceDown; }

TEST_P(ImageOrientationTest, OffTheMainThreadTheStatusBarIsReadOnTheMainThread) {
    const auto& c = GetParam();
    PlatformCallLog log;
    std::atomic<bool> done{false};
    O front{}, back{};
    // Both calls run on a plain thread, not the main thread, so the status-bar read has to hop.
    std::thread worker([&] {
        front = UIUtilities::imageOrientation(P::front);
        back = UIUtilities::imageOrientation(P::back);
        done = true;
    });
    // A flat device makes the worker wait for the main queue: pump it.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10s));
    worker.join();
    EXPECT_EQ(front, c.front);  // as on the main thread
    EXPECT_EQ(back, c.other);

    // The status bar is read through the shared application, only for a flat or unknown device.
    const auto reads = callsNamed("UIApplication::sharedApplication", log.take());
    // Two reads, one per imageOrientation call, happen only when the device gives no usable
    // orientation; an upright device reads no status bar at all.
    EXPECT_EQ(reads.size(), liesFlatOrIsUnknown(c.device) ? 2u : 0u);
    for (const auto& read : reads) {
        EXPECT_TRUE(read.onMainThread);
    }
}

INSTANTIATE_TEST_SUITE_P(DeviceAndStatusBar, ImageOrientationTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             return CaseNames::of(info.param.device, info.param.statusBar);
                         });

// The first wait deliberately does not pump the main queue: a worker that hopped to main would
// stall and fail the check.
TEST(ImageOrientation, AnUprightDeviceNeverWaitsForTheMainQueue) {
    for (D device : {D::portrait, D::portraitUpsideDown, D::landscapeLeft, D::landscapeRight}) {
        SimulatedDevice::setOrientation(device);
        std::mutex mutex;
        std::condition_variable cv;
        bool done = false;
        std::thread worker([&] {
            UIUtilities::imageOrientation(P::front);
            std::lock_guard lock(mutex);
            done = true;
            cv.notify_all();
        });
        // The main queue is not pumped while the worker runs: a hop would block it.
        std::unique_lock lock(mutex);
        const bool finished = cv.wait_for(lock, 10s, [&] { return done; });
        lock.unlock();
        // If the worker stalled, pumping main lets it finish so join cannot hang after the failure
        // is noted.
        if (!finished) {
            RunLoop::main().runUntil([&] { return done; }, 10s);
        }
        worker.join();
        EXPECT_TRUE(finished) << "device orientation " << static_cast<int>(device);
    }
    SimulatedDevice::reset();
}

using ImageOrientationDeathTest = testing::Test;

// EXPECT_DEATH runs the block in a child process, and the anchored pattern must match the start of
// its stderr.
TEST_F(ImageOrientationDeathTest, ADeviceOrientationOutsideTheEnumerationStopsAtLine116) {
    EXPECT_DEATH(
        {
            SimulatedDevice::setOrientation(static_cast<D>(7));
            UIUtilities::imageOrientation(P::front);
        },
        "^Quorel/UIUtilities:116: Fatal error\n");
    EXPECT_DEATH(
        {
            SimulatedDevice::setOrientation(static_cast<D>(-1));
            UIUtilities::imageOrientation(P::back);
        },
        "^Quorel/UIUtilities:116: Fatal error\n");
}

TEST_F(ImageOrientationDeathTest, AStatusBarOrientationOutsideTheEnumerationStopsAtLine143) {
    EXPECT_DEATH(
        {
            SimulatedDevice::setOrientation(D::faceUp);
            SimulatedDevice::setStatusBarOrientation(static_cast<S>(5));
            UIUtilities::imageOrientation(P::front);
        },
        "^Quorel/UIUtilities:143: Fatal error\n");
    // Through the hop from another thread as well.
    EXPECT_DEATH(
        {
            SimulatedDevice::setOrientation(D::faceDown);
            SimulatedDevice::setStatusBarOrientation(static_cast<S>(-3));
            std::thread worker([] { UIUtilities::imageOrientation(P::front); });
            RunLoop::main().runFor(10s);
            worker.join();
        },
        "^Quorel/UIUtilities:143: Fatal error\n");
}

}  // namespace
