/*
 * Drives CameraViewModel against simulated cameras and checks what it does to its capture session:
 * which calls reach it, on which queue, in what order, what it prints when a step fails, and when
 * its queued work keeps the view model alive. SetUp clears the simulated cameras and device, so
 * each test installs the cameras it needs. Tests queue work through the view model and flush the
 * session queue before looking at the session. They create the PlatformCallLog and StdoutCapture
 * just before the steps they check. Frames are pushed by hand through a ManualFrameSource and
 * counted by a RecordingDelegate.
 */
#include <gtest/gtest.h>

#include <string>

#include "PipelineSupport.h"
#include "ViewModels/CameraViewModel.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureVideoDataOutput.h"
#include "simulator/ManualFrameSource.h"
#include "simulator/SimulatedCameras.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/probes/PlatformCallLog.h"
#include "support/Latch.h"
#include "support/StdoutCapture.h"

namespace {

using namespace std::chrono_literals;

bool endsWith(const std::string& text, const std::string& tail) {
    // Checks the length first so that compare never starts before the text begins. Queue labels
    // are checked by their tail only.
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

class CameraViewModelTest : public testing::Test {
protected:
    void SetUp() override {
        // Both simulations are cleared before every test; TearDown clears only the cameras.
        SimulatedCameras::reset();
        SimulatedDevice::reset();
    }
    void TearDown() override { SimulatedCameras::reset(); }

    std::shared_ptr<AVCaptureDevice> installFront() {
        // Installs the fixture's frame source as a wide-angle front camera, the default here, and
        // returns the device input setup is expected to pick.
        return SimulatedCameras::install(AVCaptureDevicePosition::front, camera);
    }

    // What the camera screen does when it loads and appears: input setup, output setup, start.
    void loadAndAppear(const std::shared_ptr<CameraViewModel>& viewModel) {
        viewModel->configureCameraInput();
        // Output setup is queued by hand on the session queue. The expected call lists depend on
        // input setup, output setup and start running there in this order.
        viewModel->sessionQueue.value()->async(
            [viewModel, delegate = delegate] { viewModel->configureVideoOutput(delegate); });
        viewModel->startCapture();
        // Waits until everything queued has run, so the checks that follow see the finished
        // session.
        flush(viewModel->sessionQueue.value());
    }

    // The configuration calls the log has seen on the view model's session since it last looked;
    // each must have come from the session queue.
    static std::vector<std::string> sessionCalls(PlatformCallLog& log, const CameraViewModel& viewModel) {
        std::vector<std::string> names;
        // Each take returns only the calls made since the previous one, so a repeated call covers
        // new work only.
        for (const auto& call : log.take()) {
            if (call.receiver == viewModel.captureSession.value().get()) {
                // A session call made off the session queue fails here, with the call's name as
                // the message.
                EXPECT_EQ(call.queue, viewModel.sessionQueue.value()) << call.name;
                // Keeps the text after the last colon: "X:addInput" gives "addInput". With no
                // colon, rfind gives npos and npos + 1 wraps to 0, which keeps the whole name.
                names.push_back(call.name.substr(call.name.rfind(':') + 1));
            }
        }
        return names;
    }

    // The frame source behind the simulated cameras; the tests send it frames by hand.
    std::shared_ptr<ManualFrameSource> camera = std::make_shared<ManualFrameSource>();
    std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

using Calls = std::vector<std::string>;
// The calls of a clean input setup and a clean output setup, used to build the expected lists.
const Calls kInputSetup = {"beginConfiguration", "addInput", "commitConfiguration"};
const Calls kOutputSetup = {"beginConfiguration", "setSessionPreset", "addOutput", "commitConfiguration"};

// Takes first by value and appends to that copy, so the constants stay as they are.
Calls operator+(Calls first, const Calls& then) {
    first.insert(first.end(), then.begin(), then.end());
    return first;
}

// This text ends up at the end of the printed line "Failed to create capture device input: Cannot
// use Front Camera".
void failInputCreation() { SimulatedCameras::setInputCreationFailure("Cannot use Front Camera"); }
void refuseInputs() { SimulatedCameras::setRefusesInputs(true); }

TEST_F(CameraViewModelTest, StartsWithAnUnconfiguredSessionAndAnEmptyPreview) {
    auto viewModel = std::make_shared<CameraViewModel>();
    const auto session = viewModel->captureSession.value();
    EXPECT_TRUE(session->inputs().empty());
    EXPECT_TRUE(session->outputs().empty());
    // An empty preset and no inputs or outputs mean nothing has been set up yet.
    EXPECT_EQ(session->sessionPreset(), "");
    EXPECT_FALSE(session->isRunning());
    EXPECT_TRUE(endsWith(viewModel->sessionQueue.value()->label(), ".visiondetector.SessionQueue"));
    ASSERT_TRUE(viewModel->previewOverlayImage.value());
    // The preview overlay exists from the start, but with no bitmap.
    EXPECT_EQ(viewModel->previewOverlayImage.value()->CGImage(), nullptr);
}

TEST_F(CameraViewModelTest, SetsUpTheFrontCameraAndABgraOutputThenRunsAndDeliversFrames) {
    // A back camera is installed first, so the front camera must be chosen by its position, not by
    // the order cameras were installed.
    SimulatedCameras::install(AVCaptureDevicePosition::back, std::make_shared<ManualFrameSource>());
    const auto front = installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    StdoutCapture out;
    PlatformCallLog log;
    loadAndAppear(viewModel);
    // Each setup makes its changes in one configuration.
    EXPECT_EQ(sessionCalls(log, *viewModel), kInputSetup + kOutputSetup);

    const auto session = viewModel->captureSession.value();
    ASSERT_EQ(session->inputs().size(), 1u);
    const auto input = std::dynamic_pointer_cast<AVCaptureDeviceInput>(session->inputs()[0]);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->device(), front);
    ASSERT_EQ(session->outputs().size(), 1u);
    const auto output = std::dynamic_pointer_cast<AVCaptureVideoDataOutput>(session->outputs()[0]);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->videoSettings(),
              (AVCaptureVideoDataOutput::VideoSettings{{kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA}}));
    EXPECT_TRUE(output->alwaysDiscardsLateVideoFrames());
    EXPECT_EQ(output->sampleBufferDelegate(), delegate);
    EXPECT_TRUE(endsWith(output->sampleBufferCallbackQueue()->label(), ".visiondetector.VideoDataOutputQueue"));
    EXPECT_EQ(session->sessionPreset(), AVCaptureSessionPresetMedium);
    // Zero means every beginConfiguration was matched by a commit.
    EXPECT_EQ(session->configurationDepth(), 0);
    EXPECT_TRUE(session->isRunning());
    EXPECT_EQ(session->startRunningCount(), 1);

    // The sensor sends 640 x 480, and the delegate is expected to receive 480 x 360 in BGRA on the
    // output's own queue.
    ASSERT_TRUE(camera->sendSensorFrame(makeFrame(640, 480))->wait(10s));
    ASSERT_EQ(delegate->frames(), 1);
    const auto frame = CMSampleBufferGetImageBuffer(delegate->lastFrame());
    ASSERT_TRUE(frame);
    EXPECT_EQ(CVPixelBufferGetWidth(frame), 480u);
    EXPECT_EQ(CVPixelBufferGetHeight(frame), 360u);
    EXPECT_EQ(CVPixelBufferGetPixelFormatType(frame), kCVPixelFormatType_32BGRA);
    EXPECT_EQ(delegate->lastQueue(), output->sampleBufferCallbackQueue());
    // A setup that succeeds prints nothing.
    EXPECT_TRUE(out.lines().empty());

    // Stops the session and flushes, so the test does not end with it running.
    viewModel->stopCapture();
    flush(viewModel->sessionQueue.value());
}

// A failed step writes its line, leaves the session as the table says with no configuration open,
// and the steps queued after it still run.
struct SetupFailure {
    const char* name;
    // Sets up the failure after SetUp and before the view model is made.
    std::function<void()> arrange;
    std::string line;
    bool inputAdded;
    bool outputAdded;
    // The session calls expected from the failing input setup followed by the output setup.
    Calls sessionCalls;
};

void PrintTo(const SetupFailure& failure, std::ostream* os) { *os << failure.name; }

class CameraSetupFailureTest : public CameraViewModelTest, public testing::WithParamInterface<SetupFailure> {};

TEST_P(CameraSetupFailureTest, WritesOneLineAndTheLaterStepsStillRun) {
    // The NoFrontCamera case installs only a back camera through its arrange step.
    if (std::string(GetParam().name) != "NoFrontCamera") {
        installFront();
    }
    GetParam().arrange();
    auto viewModel = std::make_shared<CameraViewModel>();
    StdoutCapture out;
    PlatformCallLog log;
    loadAndAppear(viewModel);

    // Exactly one line, the one that names the failure.
    EXPECT_EQ(out.lines(), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(sessionCalls(log, *viewModel), GetParam().sessionCalls);
    const auto session = viewModel->captureSession.value();
    EXPECT_EQ(session->inputs().size(), GetParam().inputAdded ? 1u : 0u);
    EXPECT_EQ(session->outputs().size(), GetParam().outputAdded ? 1u : 0u);
    // The preset is set even when the output is refused, since setSessionPreset comes before
    // addOutput.
    EXPECT_EQ(session->sessionPreset(), AVCaptureSessionPresetMedium);
    EXPECT_EQ(session->configurationDepth(), 0);
    EXPECT_EQ(session->startRunningCount(), 1);

    // Whatever failed, no frame reaches the delegate.
    camera->sendSensorFrame(makeFrame(64, 48))->wait(10s);
    // Each case lacks either the input or the output, so the delegate never receives a frame.
    EXPECT_EQ(delegate->frames(), 0);
    viewModel->stopCapture();
    flush(viewModel->sessionQueue.value());
}

// When a camera is found but the input fails, the configuration opens and closes with nothing in
// between. With no camera it never opens, so only the output setup's calls appear.
INSTANTIATE_TEST_SUITE_P(
    Table, CameraSetupFailureTest,
    testing::Values(
        // No camera: the input setup opens no configuration.
        SetupFailure{"NoFrontCamera",
                     [] { SimulatedCameras::install(AVCaptureDevicePosition::back, std::make_shared<ManualFrameSource>()); },
                     "Failed to get capture device for camera position: front", false, true, kOutputSetup},
        SetupFailure{"InputCreationFails", failInputCreation,
                     "Failed to create capture device input: Cannot use Front Camera", false, true,
                     Calls{"beginConfiguration", "commitConfiguration"} + kOutputSetup},
        SetupFailure{"InputRefused", refuseInputs, "Failed to add capture session input.", false, true,
                     Calls{"beginConfiguration", "commitConfiguration"} + kOutputSetup},
        SetupFailure{"OutputRefused", [] { SimulatedCameras::setRefusesOutputs(true); },
                     "Failed to add capture session output.", true, false,
                     kInputSetup + Calls{"beginConfiguration", "setSessionPreset", "commitConfiguration"}}),
    [](const testing::TestParamInfo<SetupFailure>& info) { return info.param.name; });

TEST_F(CameraViewModelTest, InputSetupReplacesEveryInputTheSessionHas) {
    installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    // The first setup adds one input to an empty session.
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    const auto first = viewModel->captureSession.value()->inputs();
    ASSERT_EQ(first.size(), 1u);

    PlatformCallLog log;
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    const auto second = viewModel->captureSession.value()->inputs();
    ASSERT_EQ(second.size(), 1u);
    // The second setup removes the old input and adds a new input object, not the same one again.
    EXPECT_NE(second[0], first[0]);
    EXPECT_EQ(sessionCalls(log, *viewModel),
              (Calls{"beginConfiguration", "removeInput", "addInput", "commitConfiguration"}));
}

// An input setup that fails once it has a camera has already removed the session's input.
struct InputFailure {
    // Used as the case's name in test output.
    const char* name;
    void (*arrange)();
    std::string line;
};

class FailedInputSetupTest : public CameraViewModelTest, public testing::WithParamInterface<InputFailure> {};

TEST_P(FailedInputSetupTest, LeavesTheSessionWithoutTheInputItHad) {
    installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    // A successful setup first, so there is an input for the failing setup to remove.
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    ASSERT_EQ(viewModel->captureSession.value()->inputs().size(), 1u);

    GetParam().arrange();
    StdoutCapture out;
    PlatformCallLog log;
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    // removeInput had already run when the add failed, so the session is left with no input at
    // all.
    EXPECT_TRUE(viewModel->captureSession.value()->inputs().empty());
    EXPECT_EQ(out.lines(), std::vector<std::string>{GetParam().line});
    EXPECT_EQ(sessionCalls(log, *viewModel), (Calls{"beginConfiguration", "removeInput", "commitConfiguration"}));
}

INSTANTIATE_TEST_SUITE_P(
    Table, FailedInputSetupTest,
    testing::Values(InputFailure{"InputCreationFails", failInputCreation,
                                 "Failed to create capture device input: Cannot use Front Camera"},
                    InputFailure{"InputRefused", refuseInputs, "Failed to add capture session input."}),
    [](const testing::TestParamInfo<InputFailure>& info) { return info.param.name; });

TEST_F(CameraViewModelTest, WithoutAFrontCameraTheInputsStayAsTheyWere) {
    const auto front = installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    // With the camera gone, the setup stops before opening a configuration, so it never reaches
    // removeInput.
    SimulatedCameras::remove(front);

    StdoutCapture out;
    viewModel->configureCameraInput();
    flush(viewModel->sessionQueue.value());
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Failed to get capture device for camera position: front"});
    EXPECT_EQ(viewModel->captureSession.value()->inputs().size(), 1u);
    // Zero confirms that no configuration was left open.
    EXPECT_EQ(viewModel->captureSession.value()->configurationDepth(), 0);
}

TEST_F(CameraViewModelTest, EveryOutputSetupAddsANewOutputOnANewQueue) {
    installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    for (int i = 0; i < 2; ++i) {
        // Queued twice, as loadAndAppear queues it, giving two outputs; each output has its own
        // callback queue.
        viewModel->sessionQueue.value()->async([viewModel, d = delegate] { viewModel->configureVideoOutput(d); });
    }
    flush(viewModel->sessionQueue.value());
    const auto outputs = viewModel->captureSession.value()->outputs();
    ASSERT_EQ(outputs.size(), 2u);
    const auto a = std::dynamic_pointer_cast<AVCaptureVideoDataOutput>(outputs[0]);
    const auto b = std::dynamic_pointer_cast<AVCaptureVideoDataOutput>(outputs[1]);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_NE(a->sampleBufferCallbackQueue(), b->sampleBufferCallbackQueue());
}

TEST_F(CameraViewModelTest, EveryStartAndStopReachesTheSessionWithNoStateTest) {
    installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    // A stop before any start still reaches the session, and each start is passed on even while
    // the session is already running.
    viewModel->stopCapture();
    viewModel->startCapture();
    viewModel->startCapture();
    flush(viewModel->sessionQueue.value());
    const auto session = viewModel->captureSession.value();
    EXPECT_EQ(session->stopRunningCount(), 1);
    EXPECT_EQ(session->startRunningCount(), 2);
    viewModel->stopCapture();
    flush(viewModel->sessionQueue.value());
    EXPECT_EQ(session->stopRunningCount(), 2);
}

TEST_F(CameraViewModelTest, QueuedSetupHoldsTheViewModelWhileQueuedStartAndStopDoNot) {
    installFront();
    auto viewModel = std::make_shared<CameraViewModel>();
    const auto session = viewModel->captureSession.value();
    const auto queue = viewModel->sessionQueue.value();

    // Hold the session queue while the screen lets the view model go.
    Latch release;
    // Blocks the session queue, so the three calls below queue up behind this block.
    queue->async([&] { release.wait(); });
    viewModel->configureCameraInput();
    viewModel->startCapture();
    viewModel->stopCapture();
    std::weak_ptr<CameraViewModel> weak = viewModel;
    // Drops the test's only reference. Anything still keeping the view model alive comes from the
    // queued work.
    viewModel.reset();
    EXPECT_FALSE(weak.expired());  // the queued input setup owns it

    StdoutCapture out;
    // Lets the queue run: the input setup finishes and then releases the view model.
    release.open();
    flush(queue);
    // The setup ran and then let the view model go: start and stop find it gone.
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(session->inputs().size(), 1u);
    // One line from the queued start and one from the queued stop; neither reaches the session.
    EXPECT_EQ(out.lines(), (std::vector<std::string>{"Self is nil!", "Self is nil!"}));
    EXPECT_EQ(session->startRunningCount(), 0);
    EXPECT_EQ(session->stopRunningCount(), 0);
}

TEST_F(CameraViewModelTest, FindCameraTakesTheFirstWideAngleCameraAtThePosition) {
    auto viewModel = std::make_shared<CameraViewModel>();
    // With no cameras installed, nothing is found.
    EXPECT_EQ(viewModel->findCamera(AVCaptureDevicePosition::front), nullptr);

    // An ultra-wide camera at the front does not count.
    SimulatedCameras::install(AVCaptureDevicePosition::front, camera, AVCaptureDeviceTypeBuiltInUltraWideCamera);
    EXPECT_EQ(viewModel->findCamera(AVCaptureDevicePosition::front), nullptr);

    const auto back = SimulatedCameras::install(AVCaptureDevicePosition::back, camera);
    const auto firstFront = installFront();
    // A second wide front camera is installed; the first one installed is still the one taken.
    installFront();
    EXPECT_EQ(viewModel->findCamera(AVCaptureDevicePosition::front), firstFront);
    EXPECT_EQ(viewModel->findCamera(AVCaptureDevicePosition::back), back);
    // Unspecified matches neither installed position.
    EXPECT_EQ(viewModel->findCamera(AVCaptureDevicePosition::unspecified), nullptr);
}

}  // namespace
