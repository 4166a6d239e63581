/*
 * Tests the view model's per-frame pipeline. For each frame, processFrame first settles a pending
 * capture request, then refreshes the preview, then runs face detection. Recorder subscribes to
 * the view model's relays and logs each later change together with the queue it came on, so tests
 * can compare exact event sequences and origins. The fixture resets the simulated device and
 * detection before and after each test, and hands frames over on a dedicated video-output queue
 * while the main run loop is pumped. Further tests check the orientation, scale and pixels of
 * photos and previews, and an end-to-end path from a simulated front camera.
 */
#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "PipelineSupport.h"
#include "Quorel/UIUtilities.h"
#include "ViewModels/CameraMasterViewModel.h"
#include "reactive/DisposeBag.h"
#include "dispatch/RunLoop.h"
#include "simulator/ManualFrameSource.h"
#include "simulator/SensorFrames.h"
#include "simulator/SimulatedCameras.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/SimulatedFaceDetection.h"
#include "simulator/probes/PlatformCallLog.h"
#include "support/PictureFrames.h"
#include "support/StdoutCapture.h"
#include "uikit/UIImage.h"
#include "vision/DetectorImage.h"
#include "vision/FaceDetector.h"

namespace {

using namespace std::chrono_literals;

// Tests compare captured stdout against these two strings word for word: the first when detection
// finds nothing, the second when a sample buffer carries no image buffer.
const std::string kNoResults = "On-Device face detector returned no results.";
const std::string kNoImageBuffer = "Failed to get image buffer from sample buffer.";

// With SimulatedFaceDetection::succeed() in force, tests rely on the detector finding a face in
// this picture.
CMSampleBufferRef faceFrame() { return pictureFrame("astronaut.jpg"); }
// A 480x360 frame from makeFrame, with one colour plus a first-row gradient, so detection finds
// nothing in it.
CMSampleBufferRef noFaceFrame() { return CMSampleBuffer::create(makeFrame(480, 360)); }
// Has an image buffer, but in a pixel format nothing can render or read.
CMSampleBufferRef unreadableFrame() {
    // Same 480x360 size as noFaceFrame, so only the pixel format differs between the two.
    return CMSampleBuffer::create(CVPixelBuffer::create(480, 360, 0x78787878));
}
// A sample buffer whose image buffer is null: processFrame prints kNoImageBuffer and skips the
// whole frame.
CMSampleBufferRef frameWithoutImage() { return CMSampleBuffer::create(nullptr); }

// Records, in order and from whatever thread, what the view model publishes after the moment
// it was made, and the queue each value came on (the values relays hand to new subscribers are
// not recorded).
class Recorder {
public:
    // BehaviorRelay-style relays hand their current value to each new subscriber. The bool
    // watchers and the preview subscriber drop that first value, so only later changes are logged.
    explicit Recorder(CameraMasterViewModel& viewModel) {
        // canTakePhoto goes true on a tap ("request") and false once a frame has served the
        // request ("served").
        watch(viewModel.foundFace.asObservable(), [](bool found) { return found ? "face" : "noface"; });
        watch(viewModel.makeErrorAlert.asObservable(), [](bool alert) { return alert ? "alert" : "alert-cleared"; });
        watch(viewModel.canTakePhoto.asObservable(), [](bool request) { return request ? "request" : "served"; });
        // The photo subscriber drops no first value. Any value noted while subscribing is cleared
        // from the event log below, but would stay in photos_.
        viewModel.capturedImage.asObservable()
            .subscribe([this](const std::shared_ptr<UIImage>& photo) {
                std::lock_guard lock(mutex_);
                photos_.push_back(photo);
                note("photo");
            })
            .disposed(bag_);
        viewModel.previewOverlayImage.asObservable()
            .subscribe([this, first = true](const std::shared_ptr<UIImage>& image) mutable {
                if (std::exchange(first, false)) {
                    return;
                }
                std::lock_guard lock(mutex_);
                previews_.push_back(image);
                note("preview");
            })
            .disposed(bag_);
        // Clears anything noted while subscribing, so the log starts when the constructor returns.
        // photos_ and previews_ are left as they are.
        std::lock_guard lock(mutex_);
        events_.clear();
        origins_.clear();
    }

    // Drains the log: each call returns only the events since the previous call. Tests call it
    // alone to discard earlier events, such as the "request" of a tap.
    std::vector<std::string> events() {
        std::lock_guard lock(mutex_);
        return std::exchange(events_, {});
    }
    // Returns a copy and never drains, so photos pile up over the whole test; photos()[1] is the
    // second photo taken.
    std::vector<std::shared_ptr<UIImage>> photos() {
        std::lock_guard lock(mutex_);
        return photos_;
    }
    std::vector<std::shared_ptr<UIImage>> previews() {
        std::lock_guard lock(mutex_);
        return previews_;
    }
    // The queues that every value recorded as `event` came on, since the recorder was made.
    std::vector<std::shared_ptr<DispatchQueue>> queuesOf(const std::string& event) {
        std::lock_guard lock(mutex_);
        std::vector<std::shared_ptr<DispatchQueue>> queues;
        for (const auto& [name, queue] : origins_) {
            if (name == event) {
                queues.push_back(queue);
            }
        }
        return queues;
    }

private:
    // Name maps the published bool to the event name that gets logged.
    template <class Name>
    void watch(const Observable<bool>& observable, Name name) {
        observable
            .subscribe([this, name, first = true](bool value) mutable {
                if (std::exchange(first, false)) {
                    return;
                }
                std::lock_guard lock(mutex_);
                note(name(value));
            })
            .disposed(bag_);
    }

    // With the lock held.
    void note(std::string event) {
        // DispatchQueue::current() records which queue published the value; queuesOf then checks
        // main against the video-output queue.
        origins_.emplace_back(event, DispatchQueue::current());
        events_.push_back(std::move(event));
    }

    // Guards every vector below, because relays may publish from the main queue and from the
    // video-output queue.
    std::mutex mutex_;
    std::vector<std::string> events_;
    // Holds one (event, queue) pair per note call, in the same order as events_.
    std::vector<std::pair<std::string, std::shared_ptr<DispatchQueue>>> origins_;
    std::vector<std::shared_ptr<UIImage>> photos_;
    std::vector<std::shared_ptr<UIImage>> previews_;
    // Declared last, so it is destroyed first. That ends the subscriptions before the mutex and
    // vectors their callbacks use are destroyed.
    DisposeBag bag_;
};

class FrameProcessingTest : public testing::Test {
protected:
    // Resetting on both ends keeps one test's device orientation, screen scale or detection
    // failure from leaking into the next test.
    void SetUp() override {
        SimulatedDevice::reset();
        SimulatedFaceDetection::succeed();
    }
    void TearDown() override {
        SimulatedDevice::reset();
        SimulatedFaceDetection::succeed();
    }

    // Hands frames to processFrame on the video-output queue, as the video output does.
    void process(std::initializer_list<CMSampleBufferRef> frames) {
        // ASSERT_TRUE only returns from this helper; a timeout in runOn still fails the test. All
        // frames run in one block, so they are processed in order before process returns.
        ASSERT_TRUE(runOn(videoOutputQueue, [&] {
            for (const auto& frame : frames) {
                viewModel->processFrame(frame);
            }
        }));
    }
    // Sets the relay directly, as a tap on the shutter would; the next frame serves the request.
    void tap() { viewModel->canTakePhoto.accept(true); }

    // gtest makes a new fixture for each test, so every test starts with a fresh view model.
    std::shared_ptr<CameraMasterViewModel> viewModel = std::make_shared<CameraMasterViewModel>();
    const std::shared_ptr<DispatchQueue> videoOutputQueue = DispatchQueue::create("test.VideoDataOutputQueue");
};

TEST_F(FrameProcessingTest, StartsWithNoFaceNoRequestAndNoAlert) {
    EXPECT_FALSE(viewModel->foundFace.value());
    EXPECT_FALSE(viewModel->makeErrorAlert.value());
    EXPECT_FALSE(viewModel->canTakePhoto.value());
    // captureRequested and canTakePhoto are one state: setting the request makes canTakePhoto
    // true.
    EXPECT_FALSE(viewModel->captureRequested());
    viewModel->setCaptureRequested(true);
    EXPECT_TRUE(viewModel->canTakePhoto.value());
}

TEST_F(FrameProcessingTest, EachFrameRunsTheCaptureDecisionThenThePreviewThenTheDetection) {
    Recorder recorder(*viewModel);
    tap();
    StdoutCapture out;
    process({noFaceFrame()});
    // Traced: the tap logs "request". No face has been seen before this frame, so the frame asks
    // for the alert, marks the request served, publishes the preview, and only then publishes the
    // detection result.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"request", "alert", "served", "preview", "noface"}));
    EXPECT_EQ(out.lines(), std::vector<std::string>{kNoResults});
}

// The capture decision uses foundFace as left by the frame before, not by the frame being
// processed. Here that is false, so a face in the current frame still yields the alert.
TEST_F(FrameProcessingTest, ARequestBeforeAnyDetectionAsksForTheAlertAndMakesNoPhoto) {
    Recorder recorder(*viewModel);
    tap();
    process({faceFrame()});
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"request", "alert", "served", "preview", "face"}));
    EXPECT_TRUE(recorder.photos().empty());
    EXPECT_TRUE(viewModel->makeErrorAlert.value());
    EXPECT_FALSE(viewModel->canTakePhoto.value());

    // The next tap finds the face the last frame left.
    tap();
    process({noFaceFrame()});
    // foundFace is true from the previous frame, so this request yields a photo even though the
    // current frame has no face.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"request", "photo", "served", "preview", "noface"}));
}

TEST_F(FrameProcessingTest, ThePhotoIsTheServingFrameEvenWhenItHoldsNoFace) {
    Recorder recorder(*viewModel);
    process({faceFrame()});
    const auto serving = noFaceFrame();
    tap();
    process({serving});
    ASSERT_EQ(recorder.photos().size(), 1u);
    // The photo comes from the frame that served the request, not from the earlier frame in which
    // the face was found.
    EXPECT_TRUE(samePixels(recorder.photos()[0]->CGImage(), CMSampleBufferGetImageBuffer(serving)));
    EXPECT_FALSE(viewModel->foundFace.value());
    EXPECT_FALSE(viewModel->makeErrorAlert.value());
}

// A failing detection leaves foundFace as it was and publishes no flag event; it only prints
// "Failed to detect faces with error: <message>.".
TEST_F(FrameProcessingTest, AFailedDetectionKeepsTheFlagAndWritesItsLine) {
    process({faceFrame()});
    ASSERT_TRUE(viewModel->foundFace.value());
    Recorder recorder(*viewModel);

    SimulatedFaceDetection::failWith("The detector is not ready");
    StdoutCapture out;
    process({noFaceFrame()});
    EXPECT_EQ(out.lines(), std::vector<std::string>{"Failed to detect faces with error: The detector is not ready."});
    EXPECT_TRUE(viewModel->foundFace.value());
    EXPECT_EQ(recorder.events(), std::vector<std::string>{"preview"});

    tap();
    process({noFaceFrame()});
    // The kept true flag still lets the next tap produce a photo.
    EXPECT_EQ(recorder.photos().size(), 1u);
}

// Three taps before a frame leave one pending request. The first frame serves it once, and the
// second frame sees no request, so there is exactly one "alert" and one "served".
TEST_F(FrameProcessingTest, SeveralTapsBeforeTheNextFrameAreOneAttempt) {
    Recorder recorder(*viewModel);
    tap();
    tap();
    tap();
    process({noFaceFrame(), noFaceFrame()});
    const auto events = recorder.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "alert"), 1);
    EXPECT_EQ(std::count(events.begin(), events.end(), "served"), 1);
}

TEST_F(FrameProcessingTest, AFrameWithoutAnImageIsSkippedWholeAndTheRequestWaits) {
    process({faceFrame()});
    Recorder recorder(*viewModel);
    tap();
    // Discards the "request" logged by the tap, so the empty check below covers only the frame.
    recorder.events();
    StdoutCapture out;
    process({frameWithoutImage()});
    EXPECT_EQ(out.lines(), std::vector<std::string>{kNoImageBuffer});
    // A frame without an image publishes nothing, not even a preview, and the request stays
    // pending for the next frame.
    EXPECT_TRUE(recorder.events().empty());
    EXPECT_TRUE(viewModel->canTakePhoto.value());

    process({faceFrame()});
    // The pending request is served by the next readable frame, using the face found by the first
    // frame.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"photo", "served", "preview", "face"}));
}

TEST_F(FrameProcessingTest, FramesWithoutARequestOnlyRefreshThePreviewAndSetTheFlagEveryTime) {
    Recorder recorder(*viewModel);
    StdoutCapture out;
    process({noFaceFrame(), noFaceFrame(), faceFrame(), faceFrame()});
    // foundFace is republished on every frame even when unchanged, so "noface" and "face" each
    // appear twice. kNoResults is printed only for the two frames without a face.
    EXPECT_EQ(recorder.events(), (std::vector<std::string>{"preview", "noface", "preview", "noface", "preview",
                                                           "face", "preview", "face"}));
    EXPECT_EQ(out.lines(), (std::vector<std::string>{kNoResults, kNoResults}));
}

// refreshPreview builds and publishes the preview on the main queue and blocks the calling queue
// until that work is done.
TEST_F(FrameProcessingTest, ThePreviewIsMadeAndPublishedOnTheMainThreadWhileTheVideoOutputQueueWaits) {
    Recorder recorder(*viewModel);
    PlatformCallLog log;
    bool publishedBeforeTheCallReturned = false;
    ASSERT_TRUE(runOn(videoOutputQueue, [&] {
        viewModel->refreshPreview(noFaceFrame());
        publishedBeforeTheCallReturned = !recorder.previews().empty();
    }));
    // std::vector{...} uses class template argument deduction to get a vector holding the one
    // expected queue.
    EXPECT_EQ(recorder.queuesOf("preview"), std::vector{DispatchQueue::main()});
    EXPECT_TRUE(publishedBeforeTheCallReturned);
    // Nothing was handed on for later: the video-output queue waited for the main queue.
    for (const auto& submission : callsNamed("DispatchQueue::async", log.take())) {
        EXPECT_NE(submission.queue, videoOutputQueue) << "refreshPreview handed work on for later";
    }
}

// The alert request and the photo are published on the queue that processes frames, unlike the
// preview.
TEST_F(FrameProcessingTest, ThePhotoAndTheAlertRequestArePublishedOnTheVideoOutputQueue) {
    Recorder recorder(*viewModel);
    tap();
    process({faceFrame()});  // no face seen before: the alert
    tap();
    process({faceFrame()});  // the face of the frame before: the photo
    EXPECT_EQ(recorder.queuesOf("alert"), std::vector{videoOutputQueue});
    EXPECT_EQ(recorder.queuesOf("photo"), std::vector{videoOutputQueue});
}

TEST_F(FrameProcessingTest, EveryFrameAsksOneFastDetectorForAllContoursOnTheVideoOutputQueue) {
    PlatformCallLog log;
    process({noFaceFrame(), faceFrame()});
    const auto detections = callsNamed("FaceDetector::results", log.take());
    ASSERT_EQ(detections.size(), 2u);
    for (const auto& detection : detections) {
        ASSERT_TRUE(detection.detectorOptions);
        const FaceDetectorOptions& options = *detection.detectorOptions;
        EXPECT_EQ(options.landmarkMode, FaceDetectorLandmarkMode::none);
        EXPECT_EQ(options.contourMode, FaceDetectorContourMode::all);
        EXPECT_EQ(options.classificationMode, FaceDetectorClassificationMode::none);
        EXPECT_EQ(options.performanceMode, FaceDetectorPerformanceMode::fast);
        EXPECT_EQ(options.minFaceSize, 0.1);
        EXPECT_FALSE(options.isTrackingEnabled);
        EXPECT_EQ(detection.queue, videoOutputQueue);
        // An identical receiver on every call shows that one detector instance is reused across
        // frames.
        EXPECT_EQ(detection.receiver, detections[0].receiver);  // the cached detector
    }
}

// Each half is a 240-pixel-wide BGRA buffer, so 960 bytes per row. Copying row by row with each
// buffer's own bytesPerRow puts the left half at byte 0 and the right half at byte 960 of each
// 1920-byte pixel row.
TEST_F(FrameProcessingTest, AFrameWithSeveralFacesCountsAsAFrameWithAFace) {
    // Two portraits side by side, each cropped to fill half of a landscape picture, taken with the
    // device in landscape.
    SimulatedDevice::setOrientation(UIDeviceOrientation::landscapeLeft);
    const auto half = [](const std::string& name) {
        const auto picture = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + name);
        return SensorFrames::fromPicture(picture->CGImage(), UIImageOrientation::up, 240, 360);
    };
    const auto left = half("astronaut.jpg");
    const auto right = half("grace_hopper.jpg");
    auto both = CVPixelBuffer::create(480, 360, kCVPixelFormatType_32BGRA);
    for (std::size_t y = 0; y < 360; ++y) {
        std::memcpy(both->baseAddress() + y * both->bytesPerRow(), left->baseAddress() + y * left->bytesPerRow(), 960);
        std::memcpy(both->baseAddress() + y * both->bytesPerRow() + 960, right->baseAddress() + y * right->bytesPerRow(),
                    960);
    }
    // The combined picture is turned into a sensor frame, as the front camera would deliver it in
    // landscape left.
    const auto frame = CMSampleBuffer::create(
        SensorFrames::fromPicture(both, SensorFrames::currentOrientation(AVCaptureDevicePosition::front), 480, 360));

    // The detector sees both faces; the view model only asks whether there is one.
    auto image = DetectorImage::imageWithSampleBuffer(frame);
    image->setOrientation(UIUtilities::imageOrientation(AVCaptureDevicePosition::front));
    std::size_t faces = 0;
    // Runs the detector on a serial queue rather than the main thread, as processFrame does.
    ASSERT_TRUE(runOffMain([&] {
        FaceDetectorOptions options;
        options.contourMode = FaceDetectorContourMode::all;
        std::optional<Error> error;
        faces = FaceDetector::faceDetectorWithOptions(options)->results(*image, error).size();
    }));
    EXPECT_GE(faces, 2u);

    process({frame});
    EXPECT_TRUE(viewModel->foundFace.value());
}

// A served request whose frame cannot be rendered still logs "served" and clears canTakePhoto, but
// gives neither a photo nor an alert.
TEST_F(FrameProcessingTest, AServedRequestWhosePhotoCannotBeRenderedPublishesNothing) {
    process({faceFrame()});
    Recorder recorder(*viewModel);
    tap();
    recorder.events();
    process({unreadableFrame()});
    const auto events = recorder.events();
    EXPECT_EQ(std::count(events.begin(), events.end(), "photo"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "alert"), 0);
    EXPECT_EQ(std::count(events.begin(), events.end(), "served"), 1);
    EXPECT_FALSE(viewModel->canTakePhoto.value());
}

TEST_F(FrameProcessingTest, DetectionFollowsTheDeviceWhilePreviewAndPhotoKeepTheirOrientations) {
    // A frame the front camera takes in landscape left shows upright only as down-mirrored.
    SimulatedDevice::setOrientation(UIDeviceOrientation::landscapeLeft);
    const auto landscape = faceFrame();
    // Detection orientation is read from the simulated device each time, so the same frame is read
    // differently after the device turns.
    EXPECT_EQ(UIUtilities::imageOrientation(AVCaptureDevicePosition::front), UIImageOrientation::downMirrored);
    Recorder recorder(*viewModel);
    PlatformCallLog log;
    tap();  // no face seen yet: an alert
    process({landscape});
    EXPECT_TRUE(viewModel->foundFace.value());
    const auto landscapeDetections = callsNamed("FaceDetector::results", log.take());
    ASSERT_EQ(landscapeDetections.size(), 1u);
    EXPECT_EQ(landscapeDetections[0].imageOrientation, UIImageOrientation::downMirrored);
    tap();
    process({landscape});
    ASSERT_EQ(recorder.photos().size(), 1u);
    // The photo is always right-oriented and the preview always leftMirrored, whatever the device
    // orientation.
    EXPECT_EQ(recorder.photos()[0]->imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(recorder.previews().back()->imageOrientation(), UIImageOrientation::leftMirrored);

    // With the device back in portrait the detector is asked to read the same frame as portrait
    // (left-mirrored), while the photo and preview keep their fixed orientations.
    SimulatedDevice::setOrientation(UIDeviceOrientation::portrait);
    // Discards the calls logged so far, so only the next frame's detection is counted.
    log.take();
    tap();
    process({landscape});
    const auto detections = callsNamed("FaceDetector::results", log.take());
    ASSERT_EQ(detections.size(), 1u);
    EXPECT_EQ(detections[0].imageOrientation, UIImageOrientation::leftMirrored);
    ASSERT_EQ(recorder.photos().size(), 2u);
    EXPECT_EQ(recorder.photos()[1]->imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(recorder.previews().back()->imageOrientation(), UIImageOrientation::leftMirrored);
}

TEST_F(FrameProcessingTest, ThePreviewIsTheWholeFrameLeftMirroredAtScaleOne) {
    const auto frame = noFaceFrame();
    process({frame});
    const auto preview = viewModel->previewOverlayImage.value();
    ASSERT_TRUE(preview && preview->CGImage());
    EXPECT_EQ(preview->imageOrientation(), UIImageOrientation::leftMirrored);
    EXPECT_EQ(preview->scale(), 1.0);
    // leftMirrored swaps the axes, so a 480x360 buffer shows as 360x480 points at scale 1.
    EXPECT_EQ(preview->size().width, 360.0);
    EXPECT_EQ(preview->size().height, 480.0);
    EXPECT_TRUE(samePixels(preview->CGImage(), CMSampleBufferGetImageBuffer(frame)));
}

// An unrenderable frame does not leave the old preview in place: a non-null UIImage with no
// CGImage and zero size replaces it.
TEST_F(FrameProcessingTest, AnUnrenderableFrameReplacesThePreviewWithAnEmptyImage) {
    process({noFaceFrame()});
    ASSERT_TRUE(viewModel->previewOverlayImage.value()->CGImage());
    StdoutCapture out;
    process({unreadableFrame()});
    const auto preview = viewModel->previewOverlayImage.value();
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->CGImage(), nullptr);
    EXPECT_EQ(preview->size().width, 0.0);
}

// Neither a missing image buffer nor a null sample buffer publishes a preview.
TEST_F(FrameProcessingTest, RefreshPreviewWithoutAnImagePublishesNothing) {
    Recorder recorder(*viewModel);
    ASSERT_TRUE(runOffMain([&] {
        viewModel->refreshPreview(frameWithoutImage());
        viewModel->refreshPreview(nullptr);
    }));
    EXPECT_TRUE(recorder.previews().empty());
}

class PhotoScaleTest : public FrameProcessingTest, public testing::WithParamInterface<double> {};

// Point size is pixel size divided by scale after the right turn. For example, at scale 2 the
// 480x360 buffer turns to 360x480 pixels, which is 180x240 points.
TEST_P(PhotoScaleTest, ThePhotoHoldsEveryPixelTurnedRightAtTheScreensScale) {
    SimulatedDevice::setScreenScale(GetParam());
    const auto frame = noFaceFrame();
    std::shared_ptr<UIImage> photo;
    ASSERT_TRUE(runOffMain([&] { photo = viewModel->makeCapturedImage(frame); }));
    ASSERT_TRUE(photo);
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(photo->scale(), GetParam());
    EXPECT_DOUBLE_EQ(photo->size().width, 360.0 / GetParam());
    EXPECT_DOUBLE_EQ(photo->size().height, 480.0 / GetParam());
    EXPECT_TRUE(samePixels(photo->CGImage(), CMSampleBufferGetImageBuffer(frame)));
}

INSTANTIATE_TEST_SUITE_P(Scales, PhotoScaleTest, testing::Values(1.0, 2.0, 3.0),
                         [](const testing::TestParamInfo<double>& info) {
                             // The cast drops the fractional part, giving suite names Scale1,
                             // Scale2 and Scale3.
                             return "Scale" + std::to_string(static_cast<int>(info.param));
                         });

TEST_F(FrameProcessingTest, NoPhotoFromAFrameWithoutAnImageOrOneThatCannotBeRendered) {
    EXPECT_EQ(viewModel->makeCapturedImage(frameWithoutImage()), nullptr);
    EXPECT_EQ(viewModel->makeCapturedImage(unreadableFrame()), nullptr);
}

// Hands every frame to the view model, as the camera screen does.
class ForwardingDelegate : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    explicit ForwardingDelegate(std::shared_ptr<CameraMasterViewModel> viewModel) : viewModel_(std::move(viewModel)) {}
    void captureOutput(const std::shared_ptr<AVCaptureOutput>&, const CMSampleBufferRef& sampleBuffer,
                       const std::shared_ptr<AVCaptureConnection>&) override {
        // Forwards on whatever queue the video output calls from, with no hop of its own.
        viewModel_->processFrame(sampleBuffer);
    }

private:
    const std::shared_ptr<CameraMasterViewModel> viewModel_;
};

TEST_F(FrameProcessingTest, FramesFromTheFrontCameraReachTheViewModelAndATapYieldsThePhoto) {
    SimulatedCameras::reset();
    const auto camera = std::make_shared<ManualFrameSource>();
    SimulatedCameras::install(AVCaptureDevicePosition::front, camera);
    const auto delegate = std::make_shared<ForwardingDelegate>(viewModel);
    // The video output is configured on sessionQueue, after the camera input; flush then waits
    // until startCapture and the queued setup have run.
    viewModel->configureCameraInput();
    viewModel->sessionQueue.value()->async([vm = viewModel, delegate] { vm->configureVideoOutput(delegate); });
    viewModel->startCapture();
    flush(viewModel->sessionQueue.value());
    // Made after setup, so events from configuration and startup are not logged.
    Recorder recorder(*viewModel);

    const auto picture = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/grace_hopper.jpg");
    ASSERT_TRUE(picture);
    const auto sensorFrame = [&] {
        return SensorFrames::fromPicture(picture->CGImage(), AVCaptureDevicePosition::front, 960, 720);
    };
    const auto send = [&] {
        const auto delivery = camera->sendSensorFrame(sensorFrame());
        // The frame's preview waits for the main queue: pump it until the delegate returns.
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return delivery->isFinished(); }, 30s));
        EXPECT_TRUE(delivery->wasDelivered());
    };
    send();
    EXPECT_TRUE(viewModel->foundFace.value());
    tap();
    send();
    ASSERT_EQ(recorder.photos().size(), 1u);
    const auto photo = recorder.photos()[0];
    // The photo is checked at 480x360 pixels, although the sensor frame is built at 960x720.
    EXPECT_EQ(photo->CGImage()->width(), 480u);
    EXPECT_EQ(photo->CGImage()->height(), 360u);
    EXPECT_FALSE(viewModel->canTakePhoto.value());

    // Stopping and flushing before SimulatedCameras::reset() keeps frames from arriving after the
    // simulated camera is removed.
    viewModel->stopCapture();
    flush(viewModel->sessionQueue.value());
    SimulatedCameras::reset();
}

TEST(CreateUIImage, GivesScaleOneAndTheOrientationAskedFor) {
    const auto buffer = makeFrame(40, 30);
    // Covers every UIImageOrientation raw value. Raw 2, 3, 6 and 7 are left, right, leftMirrored
    // and rightMirrored, which swap width and height: 40x30 becomes 30x40.
    for (int raw = 0; raw < 8; ++raw) {
        const auto orientation = static_cast<UIImageOrientation>(raw);
        const auto image = UIUtilities::createUIImage(buffer, orientation);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->imageOrientation(), orientation);
        EXPECT_EQ(image->scale(), 1.0);
        const bool turned = raw == 2 || raw == 3 || raw == 6 || raw == 7;
        EXPECT_EQ(image->size().width, turned ? 30.0 : 40.0) << raw;
        EXPECT_EQ(image->size().height, turned ? 40.0 : 30.0) << raw;
        EXPECT_TRUE(samePixels(image->CGImage(), buffer));
    }
    // Both an unreadable pixel format and a null buffer give nullptr rather than an empty image.
    EXPECT_EQ(UIUtilities::createUIImage(CVPixelBuffer::create(40, 30, 0x78787878), UIImageOrientation::up), nullptr);
    EXPECT_EQ(UIUtilities::createUIImage(nullptr, UIImageOrientation::up), nullptr);
}

}  // namespace
