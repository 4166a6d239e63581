/*
 * Checks AVCaptureVideoDataOutput through a capture rig fed by simulated sources, most often a
 * ManualFrameSource whose send returns a handle that tells when a frame's handling finished and
 * whether the frame reached the delegate. The first tests cover frame size per preset, the pixel
 * format asked for in the video settings, how settings are stored, the weakly held delegate,
 * pass-through of sample buffers a source supplies, and dropping or queueing of late frames. The
 * rest fix the order of stop and teardown: no delegate call after stopRunning returns, stopRunning
 * waiting for a call in progress, a stop from inside the delegate, and a session or delegate
 * destroyed on the test, delegate or camera thread.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <mutex>
#include <thread>

#include "CaptureRig.h"
#include "TestPictures.h"
#include "simulator/GeneratedFrameSource.h"
#include "simulator/ManualFrameSource.h"
#include "simulator/SampleBufferFrameSource.h"
#include "support/CaseNames.h"
#include "support/Latch.h"

namespace {

using namespace std::chrono_literals;
using namespace TestPictures;

class VideoDataOutput : public testing::Test {
protected:
    // Resets the simulated cameras before and after each test, so each test starts from the same
    // simulated camera state.
    void SetUp() override { SimulatedCameras::reset(); }
    void TearDown() override { SimulatedCameras::reset(); }
};

CVPixelBufferRef imageOf(const CMSampleBufferRef& buffer) { return CMSampleBufferGetImageBuffer(buffer); }

// Each preset's frame size.
struct PresetCase {
    AVCaptureSessionPreset preset;
    std::size_t width, height;
};

class PresetSize : public VideoDataOutput, public testing::WithParamInterface<PresetCase> {};

TEST_P(PresetSize, FramesAreScaledToThePresetOnTheDelegateQueue) {
    const auto camera = std::make_shared<ManualFrameSource>();
    // The session uses the case's preset, and the source sends only the frames the test pushes.
    CaptureRig rig(camera, GetParam().preset);
    rig.session->startRunning();

    // A 640x480 sensor frame is scaled down for the low and medium presets and up for 1280x720.
    const auto delivery = camera->sendSensorFrame(solidFrame(640, 480, kGreen));
    // The frame's handling has to finish within 10 seconds before anything is read.
    ASSERT_TRUE(delivery->wait(10s));
    EXPECT_TRUE(delivery->wasDelivered());

    ASSERT_EQ(rig.delegate->frameCount(), 1u);
    const auto frame = rig.delegate->frames()[0];
    EXPECT_TRUE(CMSampleBufferIsValid(frame));
    const auto image = imageOf(frame);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width(), GetParam().width);
    EXPECT_EQ(image->height(), GetParam().height);
    EXPECT_EQ(image->pixelFormat(), kCVPixelFormatType_32BGRA);
    EXPECT_EQ(pixelAt(*image, GetParam().width / 2, GetParam().height / 2), kGreen);
    // The delegate must be called on the queue the rig gave the output.
    EXPECT_EQ(rig.delegate->queues()[0], rig.queue);
    EXPECT_NE(rig.delegate->connections()[0], nullptr);
}

// An empty preset string gives the same 1280x720 frames as the high preset.
INSTANTIATE_TEST_SUITE_P(Presets, PresetSize,
                         testing::Values(PresetCase{AVCaptureSessionPresetLow, 192, 144},
                                         PresetCase{AVCaptureSessionPresetMedium, 480, 360},
                                         PresetCase{AVCaptureSessionPresetHigh, 1280, 720},
                                         PresetCase{"", 1280, 720}),
                         [](const testing::TestParamInfo<PresetCase>& info) {
                             return CaseNames::ofPreset(info.param.preset);
                         });

// The pixel (B 10, G 20, R 30, A 255) in each format an output can ask for.
struct FormatCase {
    OSType pixelFormat;
    std::size_t bytesPerPixel;
    // The bytes expected for the frame's last pixel in that format; the one-byte gray format holds
    // a single gray value for the colour.
    std::vector<std::uint8_t> pixel;
};

class PixelFormat : public VideoDataOutput, public testing::WithParamInterface<FormatCase> {};

TEST_P(PixelFormat, FramesComeInTheFormatAskedFor) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    // Only the pixel format is set; the reads below expect the frame at the 480x360 size it was
    // sent.
    rig.output->setVideoSettings({{kCVPixelBufferPixelFormatTypeKey, GetParam().pixelFormat}});
    rig.session->startRunning();

    ASSERT_TRUE(camera->sendSensorFrame(solidFrame(480, 360, {10, 20, 30, 255}))->wait(10s));

    ASSERT_EQ(rig.delegate->frameCount(), 1u);
    const auto image = imageOf(rig.delegate->frames()[0]);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->pixelFormat(), GetParam().pixelFormat);
    // Rows may be padded, so only a lower bound on bytesPerRow is checked.
    EXPECT_GE(image->bytesPerRow(), 480 * GetParam().bytesPerPixel);
    // The last pixel, (479, 359), is found through bytesPerRow, so a wrong stride shows up as
    // wrong bytes here.
    const std::uint8_t* last = image->baseAddress() + 359 * image->bytesPerRow() + 479 * GetParam().bytesPerPixel;
    EXPECT_EQ(std::vector<std::uint8_t>(last, last + GetParam().bytesPerPixel), GetParam().pixel);
}

// ARGB puts alpha first; 24-bit RGB has no alpha and puts red first.
INSTANTIATE_TEST_SUITE_P(Formats, PixelFormat,
                         testing::Values(FormatCase{kCVPixelFormatType_32BGRA, 4, {10, 20, 30, 255}},
                                         FormatCase{kCVPixelFormatType_32ARGB, 4, {255, 30, 20, 10}},
                                         FormatCase{kCVPixelFormatType_24RGB, 3, {30, 20, 10}},
                                         FormatCase{kCVPixelFormatType_OneComponent8, 1, {22}}),
                         [](const testing::TestParamInfo<FormatCase>& info) {
                             return CaseNames::ofPixelFormat(info.param.pixelFormat);
                         });

TEST_F(VideoDataOutput, KeepsItsSettings) {
    AVCaptureVideoDataOutput output;
    // A new output discards late frames by default.
    EXPECT_TRUE(output.alwaysDiscardsLateVideoFrames());
    output.setVideoSettings({{kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA}});
    output.setAlwaysDiscardsLateVideoFrames(false);
    EXPECT_EQ(output.videoSettings(),
              (AVCaptureVideoDataOutput::VideoSettings{{kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA}}));
    EXPECT_FALSE(output.alwaysDiscardsLateVideoFrames());

    auto delegate = std::make_shared<RecordingDelegate>();
    const auto queue = DispatchQueue::create("org.quorel.test.settings");
    output.setSampleBufferDelegate(delegate, queue);
    EXPECT_EQ(output.sampleBufferDelegate(), delegate);
    EXPECT_EQ(output.sampleBufferCallbackQueue(), queue);
    delegate.reset();  // held weakly
    // Once the last strong reference is gone, the getter gives nullptr rather than the old
    // delegate.
    EXPECT_EQ(output.sampleBufferDelegate(), nullptr);
}

TEST_F(VideoDataOutput, HandsATestsOwnSampleBuffersOnAsTheyAre) {
    // 480 BGRA pixels need 1920 bytes per row, but only 16 are given.
    const auto unreadable = CVPixelBuffer::create(480, 360, kCVPixelFormatType_32BGRA, 16);  // rows too short
    const std::vector<CMSampleBufferRef> buffers = {
        CMSampleBuffer::create(solidFrame(640, 480, kRed)),  // not the preset's size: left so
        CMSampleBuffer::create(nullptr),                     // no image buffer
        CMSampleBuffer::createInvalid(),
        CMSampleBuffer::create(unreadable),
    };
    // Each of these buffers, even the invalid ones, must reach the delegate unchanged and in
    // order: the output neither rescales nor rejects a sample buffer that a source supplies
    // directly.
    CaptureRig rig(std::make_shared<SampleBufferFrameSource>(buffers, 200, false));
    rig.output->setAlwaysDiscardsLateVideoFrames(false);
    rig.session->startRunning();

    ASSERT_TRUE(rig.delegate->waitForFrames(buffers.size()));
    rig.session->stopRunning();
    EXPECT_EQ(rig.delegate->frames(), buffers);
}

// Frames sent while the delegate still handles the first: dropped when late frames are
// discarded, queued otherwise.
class LateFrames : public VideoDataOutput, public testing::WithParamInterface<bool> {};

TEST_P(LateFrames, AreDroppedOnlyWhenDiscarded) {
    const bool discards = GetParam();
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    rig.output->setAlwaysDiscardsLateVideoFrames(discards);
    rig.session->startRunning();
    const auto first = CMSampleBuffer::create(solidFrame(480, 360, kRed));
    const auto second = CMSampleBuffer::create(solidFrame(480, 360, kGreen));
    const auto third = CMSampleBuffer::create(solidFrame(480, 360, kBlue));

    // Holding keeps the first frame inside the delegate, so the second frame is sent while the
    // delegate is busy.
    rig.delegate->hold();
    const auto firstDelivery = camera->send(first);
    ASSERT_TRUE(rig.delegate->waitForFrames(1));
    const auto secondDelivery = camera->send(second);
    if (discards) {
        // When discarding, the late frame is finished and dropped at once, while the first frame
        // is still held.
        ASSERT_TRUE(secondDelivery->wait(10s));
        EXPECT_FALSE(secondDelivery->wasDelivered());
    }
    EXPECT_FALSE(firstDelivery->isFinished());  // the delegate has not returned
    rig.delegate->release();

    // After release, both handles finish: the first frame is delivered, and the second only when
    // late frames are queued.
    ASSERT_TRUE(firstDelivery->wait(10s));
    ASSERT_TRUE(secondDelivery->wait(10s));
    EXPECT_TRUE(firstDelivery->wasDelivered());
    EXPECT_EQ(secondDelivery->wasDelivered(), !discards);
    // Once the delegate is free again, the next frame goes through.
    const auto thirdDelivery = camera->send(third);
    ASSERT_TRUE(thirdDelivery->wait(10s));
    EXPECT_TRUE(thirdDelivery->wasDelivered());

    // Discarding leaves the first and third frames; queueing leaves all three in the order they
    // were sent.
    const auto expected = discards ? std::vector<CMSampleBufferRef>{first, third}
                                   : std::vector<CMSampleBufferRef>{first, second, third};
    EXPECT_EQ(rig.delegate->frames(), expected);
}

// Names each case after the flag: true is Discarded, false is Queued.
INSTANTIATE_TEST_SUITE_P(DiscardOrQueue, LateFrames, testing::Bool(),
                         [](const auto& info) { return info.param ? "Discarded" : "Queued"; });

TEST_F(VideoDataOutput, NoFrameArrivesAfterStopRunningReturns) {
    CaptureRig rig(GeneratedFrameSource::colourBars(200), AVCaptureSessionPresetLow);
    rig.output->setAlwaysDiscardsLateVideoFrames(false);  // let frames queue up on the delegate queue
    rig.session->startRunning();
    ASSERT_TRUE(rig.delegate->waitForFrames(3));

    rig.session->stopRunning();
    const auto atStop = rig.delegate->frameCount();
    // Whatever was still queued for the delegate runs now, and must not reach it.
    rig.queue->sync([] {});
    EXPECT_EQ(rig.delegate->frameCount(), atStop);
    // Every call that entered the delegate had returned by the time stopRunning returned.
    EXPECT_EQ(rig.delegate->returnedCount(), atStop);

    // Started again, frames flow again.
    rig.session->startRunning();
    // Two frames beyond the count at stop show that a restarted session delivers again.
    ASSERT_TRUE(rig.delegate->waitForFrames(atStop + 2));
}

TEST_F(VideoDataOutput, StopRunningWaitsForTheDelegateCallInProgress) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    rig.session->startRunning();
    rig.delegate->hold();
    const auto delivery = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    ASSERT_TRUE(rig.delegate->waitForFrames(1));

    std::size_t returnedWhenStopped = 0;
    // stopRunning runs on another thread because it is expected to block while the delegate is
    // held.
    std::thread stopper([&] {
        rig.session->stopRunning();
        returnedWhenStopped = rig.delegate->returnedCount();
    });
    // Let the delegate go only once the stop has begun.
    while (rig.session->stopRunningCount() == 0) {
        std::this_thread::yield();
    }
    rig.delegate->release();
    stopper.join();
    // stopRunning returned only after the held delegate call had returned, so the count it saw was
    // 1.
    EXPECT_EQ(returnedWhenStopped, 1u);
    EXPECT_TRUE(delivery->wait(10s));
}

TEST_F(VideoDataOutput, TheDelegateMayStopTheSessionItself) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    // The session is captured weakly because onFrame lives in the delegate, and a strong capture
    // would keep the session alive through its own delegate.
    rig.delegate->onFrame = [session = std::weak_ptr<AVCaptureSession>(rig.session)](const CMSampleBufferRef&) {
        if (auto running = session.lock()) {
            running->stopRunning();
        }
    };
    rig.session->startRunning();

    const auto delivery = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    ASSERT_TRUE(delivery->wait(10s));
    EXPECT_TRUE(delivery->wasDelivered());
    // A stop from inside the frame callback must not wait on the call it runs in: the frame still
    // counts as delivered, and stopRunning ran exactly once.
    EXPECT_FALSE(rig.session->isRunning());
    EXPECT_EQ(rig.session->stopRunningCount(), 1);
}

TEST_F(VideoDataOutput, ADestroyedDelegateReceivesNothing) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    // Only a weak pointer is kept here, to show that the delegate object is really gone once the
    // rig lets it go.
    std::weak_ptr<RecordingDelegate> watched = rig.delegate;
    rig.output->setAlwaysDiscardsLateVideoFrames(false);
    rig.session->startRunning();

    // A frame queued behind other work while its delegate goes away is not handed to anybody.
    Latch queueFree;
    // Blocks the delegate queue, so the next frame waits behind this block.
    rig.queue->async([&] { queueFree.wait(); });
    const auto queued = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    // expired right after the reset shows that neither the output nor the queued frame kept the
    // delegate alive.
    rig.delegate.reset();
    EXPECT_TRUE(watched.expired());
    // Once the queue runs again, the queued frame finds no delegate and finishes undelivered.
    queueFree.open();
    ASSERT_TRUE(queued->wait(10s));
    EXPECT_FALSE(queued->wasDelivered());

    // Nor are frames that come later.
    const auto later = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    ASSERT_TRUE(later->wait(10s));
    EXPECT_FALSE(later->wasDelivered());
}

TEST_F(VideoDataOutput, ASessionDestroyedWhileRunningStopsWithoutWaitingForItsDelegate) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    rig.output->setAlwaysDiscardsLateVideoFrames(false);
    rig.session->startRunning();
    rig.delegate->hold();
    const auto inDelegate = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    ASSERT_TRUE(rig.delegate->waitForFrames(1));
    // With late frames queued, this second frame waits on the delegate queue behind the held call.
    const auto queued = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kGreen)));

    // Let the session go on another thread, so that a wait for the held delegate shows as a
    // timeout rather than a hang.
    Latch destroyed;
    // The moved pointer is the last reference the test holds, so resetting it in the thread
    // destroys the session there.
    std::thread releaser([&, session = std::move(rig.session)]() mutable {
        session.reset();
        destroyed.open();
    });
    // wait reports whether destruction finished; with the delegate still held, true shows that
    // destroying the session did not wait for the delegate.
    const bool returned = destroyed.wait();
    rig.delegate->release();
    releaser.join();
    EXPECT_TRUE(returned);

    ASSERT_TRUE(inDelegate->wait(10s));
    ASSERT_TRUE(queued->wait(10s));
    // The held frame completes its delivery, while the queued one is dropped because its session
    // is gone, which leaves one frame in the delegate.
    EXPECT_TRUE(inDelegate->wasDelivered());
    EXPECT_FALSE(queued->wasDelivered());
    EXPECT_EQ(rig.delegate->frameCount(), 1u);
}

TEST_F(VideoDataOutput, ASessionLetGoByItsDelegateStopsOnTheDelegateQueue) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    rig.session->startRunning();
    // Like the camera screen, the delegate owns the session: its last holder lets it go inside
    // the frame callback.
    auto owned = std::make_shared<std::shared_ptr<AVCaptureSession>>(std::move(rig.session));
    // Weak, so the check below can tell whether the session was destroyed.
    std::weak_ptr<AVCaptureSession> session = *owned;
    rig.delegate->onFrame = [owned](const CMSampleBufferRef&) { owned->reset(); };

    ASSERT_TRUE(camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)))->wait(10s));
    EXPECT_TRUE(session.expired());
    // A frame sent after the session is destroyed finishes undelivered.
    const auto later = camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)));
    ASSERT_TRUE(later->wait(10s));
    EXPECT_FALSE(later->wasDelivered());
}

TEST_F(VideoDataOutput, ASessionLetGoOnItsCameraThreadStopsThere) {
    // Shared between the test thread and the generator's thread, hence the mutex.
    struct Holder {
        std::mutex mutex;
        std::shared_ptr<AVCaptureSession> session;
    };
    auto holder = std::make_shared<Holder>();
    auto mainLetGo = std::make_shared<Latch>();
    auto destroyedOnCamera = std::make_shared<Latch>();
    auto source = std::make_shared<GeneratedFrameSource>(
        [holder, mainLetGo, destroyedOnCamera](std::uint64_t) -> CVPixelBufferRef {
            mainLetGo->wait();
            std::shared_ptr<AVCaptureSession> last;
            {
                std::lock_guard lock(holder->mutex);
                last = std::move(holder->session);
            }
            if (last) {
                last.reset();  // the session's last holder: it goes here, on its own camera thread
                destroyedOnCamera->open();
            }
            return nullptr;
        },
        200);
    CaptureRig rig(source);
    std::weak_ptr<AVCaptureSession> session = rig.session;
    {
        std::lock_guard lock(holder->mutex);
        holder->session = rig.session;
    }
    rig.session->startRunning();
    // The test drops its own reference before letting the generator go, so the holder's copy is
    // the last.
    rig.session.reset();
    mainLetGo->open();

    // The session must be gone, and destroyed on the camera thread.
    ASSERT_TRUE(destroyedOnCamera->wait());
    EXPECT_TRUE(session.expired());
}

}  // namespace
