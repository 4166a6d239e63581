/*
 * Tests the simulated capture session: its starting state, nested configuration that reaches the
 * running capture only at the outermost commit, switching inputs, refusing inputs and outputs,
 * counting starts and stops, concurrent stops from delegates, and the death on an unmatched
 * commit. Most tests build a CaptureRig whose front camera is a manual frame source, so each test
 * decides when frames arrive and waits for their delivery.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>

#include "CaptureRig.h"
#include "TestPictures.h"
#include "dispatch/RunLoop.h"
#include "simulator/ManualFrameSource.h"
#include "support/Latch.h"

namespace {

using namespace std::chrono_literals;
using TestPictures::kRed;
using TestPictures::solidFrame;

class CaptureSession : public testing::Test {
protected:
    // Resetting before and after each test removes installed cameras and refusal settings, so none
    // of them carries over to the next test.
    void SetUp() override { SimulatedCameras::reset(); }
    void TearDown() override { SimulatedCameras::reset(); }
};

// A new session has no inputs, no outputs and no preset, is stopped, has zero start and stop
// counts, and is outside any configuration block.
TEST_F(CaptureSession, StartsWithNothingConfigured) {
    AVCaptureSession session;
    EXPECT_TRUE(session.inputs().empty());
    EXPECT_TRUE(session.outputs().empty());
    EXPECT_EQ(session.sessionPreset(), "");
    EXPECT_FALSE(session.isRunning());
    EXPECT_EQ(session.startRunningCount(), 0);
    EXPECT_EQ(session.stopRunningCount(), 0);
    EXPECT_EQ(session.configurationDepth(), 0);
}

TEST_F(CaptureSession, ChangesReachTheRunningCaptureAtTheOutermostCommit) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera, AVCaptureSessionPresetMedium);
    const auto secondDelegate = std::make_shared<RecordingDelegate>();
    const auto secondOutput = std::make_shared<AVCaptureVideoDataOutput>();
    secondOutput->setSampleBufferDelegate(secondDelegate, DispatchQueue::create("org.quorel.test.second"));
    rig.session->startRunning();

    // The two begins nest, so the first commit only lowers the depth from 2 to 1 and the running
    // capture keeps the medium preset and its single output.
    rig.session->beginConfiguration();
    rig.session->beginConfiguration();
    rig.session->setSessionPreset(AVCaptureSessionPresetLow);
    rig.session->addOutput(secondOutput);
    rig.session->commitConfiguration();

    // The configuration shows the changes at once; the capture does not have them yet.
    EXPECT_EQ(rig.session->configurationDepth(), 1);
    EXPECT_EQ(rig.session->sessionPreset(), AVCaptureSessionPresetLow);
    EXPECT_EQ(rig.session->outputs().size(), 2u);
    // Sent before the outermost commit, this frame still goes through the old configuration: the
    // 640x480 sensor frame reaches the first delegate as 480x360, and the second output gets
    // nothing.
    ASSERT_TRUE(camera->sendSensorFrame(solidFrame(640, 480, kRed))->wait(10s));

    rig.session->commitConfiguration();
    EXPECT_EQ(rig.session->configurationDepth(), 0);
    // After the outermost commit the low preset applies to both outputs, and the same frame
    // arrives at each delegate as 192x144.
    ASSERT_TRUE(camera->sendSensorFrame(solidFrame(640, 480, kRed))->wait(10s));

    const auto first = rig.delegate->frames();
    ASSERT_EQ(first.size(), 2u);
    EXPECT_EQ(CVPixelBufferGetWidth(CMSampleBufferGetImageBuffer(first[0])), 480u);
    EXPECT_EQ(CVPixelBufferGetHeight(CMSampleBufferGetImageBuffer(first[0])), 360u);
    EXPECT_EQ(CVPixelBufferGetWidth(CMSampleBufferGetImageBuffer(first[1])), 192u);
    EXPECT_EQ(CVPixelBufferGetHeight(CMSampleBufferGetImageBuffer(first[1])), 144u);
    const auto second = secondDelegate->frames();
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(CVPixelBufferGetWidth(CMSampleBufferGetImageBuffer(second[0])), 192u);
}

TEST_F(CaptureSession, ReplacingTheInputSwitchesCamerasAtTheCommit) {
    const auto frontCamera = std::make_shared<ManualFrameSource>();
    const auto backCamera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(frontCamera);
    const auto back = SimulatedCameras::install(AVCaptureDevicePosition::back, backCamera);
    rig.session->startRunning();
    const auto frame = CMSampleBuffer::create(solidFrame(480, 360, kRed));

    rig.session->beginConfiguration();
    // Inside the configuration block the input list empties and takes the back camera at once,
    // while the running capture keeps using the front camera until the commit.
    for (const auto& input : rig.session->inputs()) {
        rig.session->removeInput(input);
    }
    EXPECT_TRUE(rig.session->inputs().empty());
    std::optional<Error> error;
    const auto backInput = AVCaptureDeviceInput::make(back, error);
    ASSERT_TRUE(rig.session->canAddInput(backInput));
    rig.session->addInput(backInput);

    // Each send reports whether its frame was delivered; before the commit only the front camera's
    // frame is.
    auto fromFront = frontCamera->send(frame);
    auto fromBack = backCamera->send(frame);
    ASSERT_TRUE(fromFront->wait(10s));
    ASSERT_TRUE(fromBack->wait(10s));
    EXPECT_TRUE(fromFront->wasDelivered());
    EXPECT_FALSE(fromBack->wasDelivered());

    // After the commit the roles swap, and only the back camera's frames reach the output.
    rig.session->commitConfiguration();
    EXPECT_EQ(rig.session->inputs(), (std::vector<std::shared_ptr<AVCaptureInput>>{backInput}));
    fromFront = frontCamera->send(frame);
    fromBack = backCamera->send(frame);
    ASSERT_TRUE(fromFront->wait(10s));
    ASSERT_TRUE(fromBack->wait(10s));
    EXPECT_FALSE(fromFront->wasDelivered());
    EXPECT_TRUE(fromBack->wasDelivered());
}

TEST_F(CaptureSession, RefusesInputsAndOutputsWhileTheSimulatorSaysSo) {
    const auto camera = SimulatedCameras::install(AVCaptureDevicePosition::front, nullptr);
    std::optional<Error> error;
    const auto input = AVCaptureDeviceInput::make(camera, error);
    const auto output = std::make_shared<AVCaptureVideoDataOutput>();
    AVCaptureSession session;

    // The simulator's two refusal flags act separately: refusing inputs leaves outputs accepted
    // until the output flag is set too, and reset lifts both.
    SimulatedCameras::setRefusesInputs(true);
    EXPECT_FALSE(session.canAddInput(input));
    EXPECT_TRUE(session.canAddOutput(output));
    SimulatedCameras::setRefusesOutputs(true);
    EXPECT_FALSE(session.canAddOutput(output));

    SimulatedCameras::reset();
    EXPECT_TRUE(session.canAddInput(input));
    EXPECT_TRUE(session.canAddOutput(output));
}

TEST_F(CaptureSession, RefusesWhatItHasAlreadyAndNothing) {
    const auto camera = SimulatedCameras::install(AVCaptureDevicePosition::front, nullptr);
    std::optional<Error> error;
    const auto input = AVCaptureDeviceInput::make(camera, error);
    const auto output = std::make_shared<AVCaptureVideoDataOutput>();
    AVCaptureSession session;
    session.addInput(input);
    session.addOutput(output);

    // An input or output the session already holds is refused, as is null; a removed output can be
    // added again.
    EXPECT_FALSE(session.canAddInput(input));
    EXPECT_FALSE(session.canAddOutput(output));
    EXPECT_FALSE(session.canAddInput(nullptr));
    EXPECT_FALSE(session.canAddOutput(nullptr));
    session.removeOutput(output);
    EXPECT_TRUE(session.outputs().empty());
    EXPECT_TRUE(session.canAddOutput(output));
}

TEST_F(CaptureSession, CountsEveryStartAndStopAndRunsOneCameraOnly) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);

    // Stopping a session that is not running still counts, and so does a second start: the counts
    // record calls, while isRunning records state.
    rig.session->stopRunning();
    EXPECT_FALSE(rig.session->isRunning());
    rig.session->startRunning();
    rig.session->startRunning();
    EXPECT_TRUE(rig.session->isRunning());
    EXPECT_EQ(rig.session->startRunningCount(), 2);
    EXPECT_EQ(rig.session->stopRunningCount(), 1);

    // Started twice, the camera still runs once: one frame sent is one frame received.
    ASSERT_TRUE(camera->send(CMSampleBuffer::create(solidFrame(480, 360, kRed)))->wait(10s));
    EXPECT_EQ(rig.delegate->frameCount(), 1u);

    // Two stops after two starts leave the session stopped, with three stops counted in all.
    rig.session->stopRunning();
    rig.session->stopRunning();
    EXPECT_FALSE(rig.session->isRunning());
    EXPECT_EQ(rig.session->startRunningCount(), 2);
    EXPECT_EQ(rig.session->stopRunningCount(), 3);
}

TEST_F(CaptureSession, RunsWithoutInputOrOutput) {
    AVCaptureSession session;
    session.startRunning();
    EXPECT_TRUE(session.isRunning());
    session.stopRunning();
    EXPECT_FALSE(session.isRunning());
}

// Each of two outputs' delegates stops the session on its first frame, both at once, from their
// own queues: neither waits for the other's call, which is stopping the session too.
TEST_F(CaptureSession, StopRunningFromTheDelegatesOfTwoOutputsAtOnceReturns) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    auto second = std::make_shared<AVCaptureVideoDataOutput>();
    auto secondDelegate = std::make_shared<RecordingDelegate>();
    second->setSampleBufferDelegate(secondDelegate, DispatchQueue::create("org.quorel.test.SecondOutputQueue"));
    rig.session->addOutput(second);

    std::atomic<int> arrived{0};
    std::atomic<int> stopped{0};
    Latch both;
    // Each call makes a fresh handler with its own first-frame flag, so each delegate acts only on
    // its first frame; the session is held weakly and locked only to stop it.
    const auto stopOnce = [&] {
        return [&, session = std::weak_ptr<AVCaptureSession>(rig.session),
                first = std::make_shared<std::atomic<bool>>(true)](const CMSampleBufferRef&) {
            if (!first->exchange(false)) {
                return;
            }
            // The second handler to arrive opens the latch, so both get past wait together and
            // call stopRunning at overlapping times.
            if (arrived.fetch_add(1) + 1 == 2) {
                both.open();
            }
            if (both.wait()) {
                session.lock()->stopRunning();
                stopped.fetch_add(1);
            }
        };
    };
    rig.delegate->onFrame = stopOnce();
    secondDelegate->onFrame = stopOnce();
    rig.session->startRunning();
    // One sensor frame goes to both outputs, which starts both handlers.
    camera->sendSensorFrame(solidFrame(64, 48, kRed));

    // Spins the main run loop for up to 10 seconds until both stopRunning calls have returned; if
    // either call hangs, this check fails.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return stopped.load() == 2; }, 10s));
    EXPECT_FALSE(rig.session->isRunning());
}

TEST_F(CaptureSession, CommitWithoutBeginStopsTheProgram) {
    AVCaptureSession session;
    // A commit with no open begin must end the process with this message.
    EXPECT_DEATH(session.commitConfiguration(), "commitConfiguration without beginConfiguration");
}

}  // namespace
