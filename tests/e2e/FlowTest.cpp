// The whole face-capture flow as a host app meets it: the public interface, the simulated
// device and the real face detector on the sample pictures.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "FlowRig.h"
#include "Quorel/Quorel.h"
#include "ShownImage.h"
#include "coregraphics/CGImageCodec.h"
#include "coremedia/CMSampleBuffer.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/SimulatedScreen.h"
#include "support/PhotoRecorder.h"
#include "uikit/UIAlertAction.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageRepresentation.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"
#include "vision/FaceDetector.h"

namespace {

using Picture = FlowRig::Picture;

const char* const kRetake = "Retake";
const char* const kApprove = "Approve";

class Flow : public testing::Test {
protected:
    void SetUp() override {
        entry->setDelegate(photos);
        entry->setPresentingViewController(rig.root());
    }

    // Starts the flow and waits for the camera screen.
    void start() {
        entry->start();
        ASSERT_TRUE(rig.waitForCameraScreen());
    }

    // Taps with the face in view and waits for the review screen.
    std::shared_ptr<PhotoViewController> takePhoto() {
        EXPECT_TRUE(rig.capture(Picture::face));
        return rig.waitForReview();
    }

    // A whole flow: a tap without a face, the alert answered, a tap with the face, approval.
    void approvedFlow() {
        start();
        ASSERT_TRUE(rig.capture(Picture::scene));
        ASSERT_NE(rig.waitForAlert(), nullptr);
        ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
        ASSERT_TRUE(rig.waitForCameraScreenOnTop());
        ASSERT_NE(takePhoto(), nullptr);
        ASSERT_TRUE(SimulatedScreen::tapButton(kApprove));
        ASSERT_TRUE(rig.waitUntilClosed());
    }

    FlowRig rig;
    const std::shared_ptr<QuorelInit> entry = QuorelInit::shared();
    const std::shared_ptr<PhotoRecorder> photos = std::make_shared<PhotoRecorder>();
};

TEST_F(Flow, ApprovedPhotoReachesTheDelegateOnceOnTheMainThread) {
    start();
    const auto review = takePhoto();
    ASSERT_NE(review, nullptr);
    const auto shown = ShownImage::in(review->view());
    EXPECT_TRUE(photos->photos.empty()) << "nothing reaches the host before approval";

    ASSERT_TRUE(SimulatedScreen::tapButton(kApprove));
    ASSERT_TRUE(rig.waitUntilClosed());
    RunLoop::main().drain();

    ASSERT_EQ(photos->photos.size(), 1u);
    EXPECT_TRUE(photos->allOnMainThread);
    const auto& photo = photos->photos.front();
    EXPECT_EQ(photo, shown) << "the photo the review screen showed";
    // The whole medium-preset frame at the screen's scale, marked to be turned a quarter.
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(photo->scale(), UIScreen::mainScreen()->scale());
    EXPECT_EQ(photo->CGImage()->width(), 480u);
    EXPECT_EQ(photo->CGImage()->height(), 360u);
    EXPECT_EQ(SimulatedScreen::topViewController(), rig.root());
}

TEST_F(Flow, FacelessSceneGivesTheAlertAndNoPhoto) {
    start();
    ASSERT_TRUE(rig.capture(Picture::scene));
    const auto alert = rig.waitForAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->title(), "No Face Detected");
    EXPECT_EQ(alert->message(), "Please capture image with your face and try again");
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions().front()->title(), "Ok");

    ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
    ASSERT_TRUE(rig.waitForCameraScreenOnTop());
    EXPECT_TRUE(photos->photos.empty());

    // One tap is one attempt: the next tap with the scene in view asks again.
    ASSERT_TRUE(rig.capture(Picture::scene));
    ASSERT_NE(rig.waitForAlert(), nullptr);
    ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
    ASSERT_TRUE(rig.waitForCameraScreenOnTop());
    EXPECT_TRUE(photos->photos.empty());
}

TEST_F(Flow, RetakeThenApproveDeliversTheSecondPhoto) {
    start();
    const auto first = takePhoto();
    ASSERT_NE(first, nullptr);
    const auto firstPhoto = ShownImage::in(first->view());
    ASSERT_TRUE(SimulatedScreen::tapButton(kRetake));
    ASSERT_TRUE(rig.waitForCameraScreenOnTop());
    EXPECT_TRUE(photos->photos.empty());

    const auto second = takePhoto();
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second, first) << "each photo gets a new review screen";
    const auto secondPhoto = ShownImage::in(second->view());
    EXPECT_NE(secondPhoto, firstPhoto);
    ASSERT_TRUE(SimulatedScreen::tapButton(kApprove));
    ASSERT_TRUE(rig.waitUntilClosed());
    ASSERT_EQ(photos->photos.size(), 1u);
    EXPECT_EQ(photos->photos.front(), secondPhoto);
}

TEST_F(Flow, ApproveWithoutDelegateStillClosesTheScreens) {
    entry->setDelegate(nullptr);
    start();
    ASSERT_NE(takePhoto(), nullptr);
    ASSERT_TRUE(SimulatedScreen::tapButton(kApprove));
    EXPECT_TRUE(rig.waitUntilClosed());
    EXPECT_EQ(SimulatedScreen::topViewController(), rig.root());
    EXPECT_TRUE(photos->photos.empty());
}

TEST_F(Flow, StartWithoutPresentingViewControllerShowsNothing) {
    entry->setPresentingViewController(nullptr);
    entry->start();
    // Runs whatever start() queued for the main thread, and what that queues in turn.
    RunLoop::main().drain();
    EXPECT_EQ(rig.cameraScreen(), nullptr);
    EXPECT_EQ(SimulatedScreen::topViewController(), rig.root());
    EXPECT_EQ(rig.framesMade(), 0u) << "the camera never started";
    EXPECT_TRUE(photos->photos.empty());
}

TEST_F(Flow, TwoConsecutiveFlowsInOneProcess) {
    approvedFlow();
    ASSERT_EQ(photos->photos.size(), 1u);
    approvedFlow();
    ASSERT_EQ(photos->photos.size(), 2u);
    EXPECT_NE(photos->photos[0], photos->photos[1]);
}

TEST_F(Flow, AfterTheFlowEveryObjectIsReleasedAndEveryThreadHasEnded) {
    std::weak_ptr<UIViewController> camera, alert, review;
    std::weak_ptr<UIView> cameraView, reviewView;
    {
        start();
        EXPECT_EQ(rig.cameraThreads(), 1) << "the running camera's";
        camera = rig.cameraScreen();
        cameraView = rig.cameraScreen()->view();
        ASSERT_TRUE(rig.capture(Picture::scene));
        alert = rig.waitForAlert();
        ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
        ASSERT_TRUE(rig.waitForCameraScreenOnTop());
        const auto shown = takePhoto();
        ASSERT_NE(shown, nullptr);
        review = shown;
        reviewView = shown->view();
        ASSERT_TRUE(SimulatedScreen::tapButton(kApprove));
    }
    ASSERT_TRUE(rig.waitUntilClosed());

    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] {
            return camera.expired() && alert.expired() && review.expired() && cameraView.expired() &&
                   reviewView.expired();
        },
        FlowRig::kPatience))
        << "camera screen " << camera.use_count() << ", alert " << alert.use_count() << ", review screen "
        << review.use_count();
    // The session stopped and its camera thread has ended. (The framework's two queues run on
    // the dispatch pool, whose threads stay for the process.)
    EXPECT_TRUE(rig.waitForCameraToStop());
    EXPECT_TRUE(RunLoop::main().runUntil(
        [&] { return rig.cameraThreads() == 0; }, FlowRig::kPatience))
        << rig.cameraThreads() << " camera threads";
}

// The turn that makes the photo, drawn as a person sees it (its orientation applied), show a
// face the detector finds: up when the photo stands upright.
std::optional<UIImageOrientation> turnThatShowsTheFace(const std::shared_ptr<UIImage>& photo) {
    const auto png = UIImagePNGRepresentation(photo);
    const auto drawn = CGImageCreateWithPNGData(png.data(), png.size());
    if (!drawn) {
        return std::nullopt;
    }
    const auto pixels = CVPixelBuffer::createWithBytes(
        drawn->width(), drawn->height(), kCVPixelFormatType_32BGRA, drawn->bytesPerRow(),
        std::vector<std::uint8_t>(drawn->bytes(), drawn->bytes() + drawn->dataSize()));
    const auto image = DetectorImage::imageWithSampleBuffer(CMSampleBuffer::create(pixels));
    // Accurate mode's filters find upright faces only (fast mode also finds some on their side).
    FaceDetectorOptions upright;
    upright.performanceMode = FaceDetectorPerformanceMode::accurate;
    const auto detector = FaceDetector::faceDetectorWithOptions(upright);
    std::optional<UIImageOrientation> found;
    // Detection refuses the main thread.
    DispatchQueue::create("org.quorel.tests.e2e.detection")->sync([&] {
        for (const auto turn : {UIImageOrientation::up, UIImageOrientation::right, UIImageOrientation::down,
                                UIImageOrientation::left}) {
            image->setOrientation(turn);
            std::optional<Error> error;
            if (!detector->results(*image, error).empty() && !found) {
                found = turn;
            }
        }
    });
    return found;
}

struct HeldCase {
    const char* name;
    UIDeviceOrientation device;
    // How the photo must be turned to stand upright. The photo is always marked as held in
    // portrait, so it stands upright when the device does (face up or down: the status bar,
    // portrait, decides) and turned as the device was otherwise.
    UIImageOrientation turn;
};

void PrintTo(const HeldCase& held, std::ostream* out) { *out << held.name; }

class DeviceHeld : public Flow, public testing::WithParamInterface<HeldCase> {};

TEST_P(DeviceHeld, FindsTheFaceAndGivesThePhotoAsHeldInPortrait) {
    SimulatedDevice::setOrientation(GetParam().device);
    approvedFlow();
    ASSERT_EQ(photos->photos.size(), 1u);
    EXPECT_EQ(turnThatShowsTheFace(photos->photos.front()), GetParam().turn);
}

INSTANTIATE_TEST_SUITE_P(
    Flow, DeviceHeld,
    testing::Values(HeldCase{"portrait", UIDeviceOrientation::portrait, UIImageOrientation::up},
                    HeldCase{"faceUp", UIDeviceOrientation::faceUp, UIImageOrientation::up},
                    HeldCase{"faceDown", UIDeviceOrientation::faceDown, UIImageOrientation::up},
                    HeldCase{"portraitUpsideDown", UIDeviceOrientation::portraitUpsideDown, UIImageOrientation::down},
                    HeldCase{"landscapeLeft", UIDeviceOrientation::landscapeLeft, UIImageOrientation::right},
                    HeldCase{"landscapeRight", UIDeviceOrientation::landscapeRight, UIImageOrientation::left}),
    [](const testing::TestParamInfo<HeldCase>& info) { return std::string(info.param.name); });

}  // namespace
