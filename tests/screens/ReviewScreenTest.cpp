/*
 * Tests the review screen that follows a capture: the photo it shows, who receives the approved
 * photo, what approval dismisses, and how retake goes back to the camera. Each test owns its own
 * HostApp, so camera, window and delegate are fresh every time. openReviewScreen walks the real
 * path: start the camera, feed a face frame, tap capture, serve the tap with a second frame. Two
 * parameter tables vary the delegate at the moment of approval and the place the screens were
 * presented from.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "FrameworkScreens.h"
#include "HostApp.h"
#include "Screens/CameraViewController.h"
#include "dispatch/RunLoop.h"
#include "foundation/ClassRegistry.h"
#include "simulator/SimulatedDevice.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIImageView.h"

namespace {

class ReviewScreenTest : public testing::Test {
protected:
    // SetUp runs after the HostApp member is built, so this scale survives the device reset in
    // HostApp's constructor. The tests expect the photo to carry it.
    void SetUp() override { SimulatedDevice::setScreenScale(3); }

    // The road up to the review screen: frames with a face, a tap, the serving frame.
    void openReviewScreen() {
        cameraScreen = host.startCamera();
        ASSERT_TRUE(cameraScreen);
        // The face seen in this earlier frame lets the frame sent after the tap be taken as the
        // photo.
        ASSERT_TRUE(host.sendFrame(HostApp::faceFrame()));
        // Kept so the shown and delivered photos can be compared with exactly the frame that
        // served the tap.
        servingFrame = HostApp::faceFrame();
        ASSERT_TRUE(host.capture(servingFrame));
        ASSERT_TRUE(waitForReviewScreen());
        reviewScreen = HostApp::top();
        // The review screen is presented by the camera screen, not by the host's root.
        EXPECT_EQ(reviewScreen->presentingViewController(), cameraScreen);
    }
    std::shared_ptr<UIImage> shownPhoto() const {
        const auto imageView = HostApp::findImageView(reviewScreen->view(), "photo");
        return imageView ? imageView->image() : nullptr;
    }
    static void send(const std::shared_ptr<UIViewController>& target, const std::string& selector) {
        // Invokes the action by selector through the class registry, as a button tap would, with a
        // null sender.
        ClassRegistry::shared().classOf(*target)->action(selector)->invoke(*target, nullptr);
    }

    HostApp host;
    std::shared_ptr<UIViewController> cameraScreen;
    std::shared_ptr<UIViewController> reviewScreen;
    CMSampleBufferRef servingFrame;
};

TEST_F(ReviewScreenTest, ShowsTheServingFrameAsThePhoto) {
    openReviewScreen();
    const auto photo = shownPhoto();
    EXPECT_TRUE(HostApp::holdsFrame(photo, servingFrame));
    // A front-camera frame from an upright device comes out rotated right, at the scale set in
    // SetUp.
    EXPECT_EQ(photo->imageOrientation(), UIImageOrientation::right);
    EXPECT_EQ(photo->scale(), 3);
    EXPECT_EQ(reviewScreen->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);
}

// Who receives the approved photo: set up right before the tap on "Approve", with the screens
// up. `arrange` returns the delegate that must get the photo (none: nobody may).
struct ApprovalCase {
    const char* name;
    std::function<std::shared_ptr<PhotoRecorder>(HostApp&)> arrange;
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const ApprovalCase& approval, std::ostream* os) { *os << approval.name; }

class ApprovalTest : public ReviewScreenTest, public testing::WithParamInterface<ApprovalCase> {};

TEST_P(ApprovalTest, HandsThePhotoOverOnceOnTheMainThreadThenClosesTheScreens) {
    openReviewScreen();
    // arrange runs with both screens up, right before the tap.
    const auto receiver = GetParam().arrange(host);
    std::vector<std::string> shownDuringTheCall;
    if (receiver) {
        // Records what was on top, and what the root presented, at the moment the delegate is
        // called. This shows the screens closed only after the hand-over.
        receiver->onPhoto = [&](const std::shared_ptr<UIImage>&) {
            shownDuringTheCall.push_back(HostApp::classNameOf(HostApp::top()));
            shownDuringTheCall.push_back(HostApp::classNameOf(host.root->presentedViewController()));
        };
    }

    ASSERT_TRUE(SimulatedScreen::tapButton("approve"));
    // Approval dismisses back to the host's root; the wait ends only once the root is on top
    // again.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == host.root; }));
    EXPECT_EQ(host.root->presentedViewController(), nullptr);

    if (receiver) {
        ASSERT_EQ(receiver->photos.size(), 1u);
        EXPECT_TRUE(receiver->allOnMainThread);
        EXPECT_EQ(receiver->photos[0], shownPhoto());
        EXPECT_TRUE(HostApp::holdsFrame(receiver->photos[0], servingFrame));
        EXPECT_EQ(receiver->photos[0]->imageOrientation(), UIImageOrientation::right);
        EXPECT_EQ(receiver->photos[0]->scale(), 3);
        // The screens were still up when the delegate got the photo.
        EXPECT_EQ(shownDuringTheCall, (std::vector<std::string>{kReviewScreen, "CameraViewController"}));
    }
    // When the host's recorder is not the receiver (no delegate, replaced, self-clearing), it must
    // get nothing.
    if (receiver != host.delegate) {
        EXPECT_TRUE(host.delegate->photos.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ApprovalTest,
    testing::Values(
        ApprovalCase{"DelegateSetBeforeStart", [](HostApp& host) { return host.delegate; }},
        ApprovalCase{"NoDelegate",
                     [](HostApp&) {
                         // With the delegate cleared, the test checks only that the host recorder
                         // stays empty and the screens still close.
                         QuorelInit::shared()->setDelegate(nullptr);
                         return std::shared_ptr<PhotoRecorder>();
                     }},
        ApprovalCase{"DelegateReplacedWhileTheReviewScreenIsUp",
                     [](HostApp&) {
                         auto replacement = std::make_shared<PhotoRecorder>();
                         QuorelInit::shared()->setDelegate(replacement);
                         return replacement;
                     }},
        ApprovalCase{"DelegateClearsItselfDuringTheCall",
                     [](HostApp&) {
                         // Its only hold is the entry object's, which it lets go in the call.
                         QuorelInit::shared()->setDelegate(std::make_shared<PhotoRecorder>());
                         // The witness records the photo for the clearing delegate, which may be
                         // gone by the time the test checks.
                         auto witness = std::make_shared<PhotoRecorder>();
                         // Read back from QuorelInit, so the test keeps no strong reference of its
                         // own. The onPhoto lambda captures only the witness.
                         auto clearing = std::static_pointer_cast<PhotoRecorder>(QuorelInit::shared()->delegate());
                         clearing->onPhoto = [witness](const std::shared_ptr<UIImage>& photo) {
                             // Lets go of the last owner of this delegate while its own callback
                             // is still running.
                             QuorelInit::shared()->setDelegate(nullptr);
                             witness->retriveImage(photo);
                         };
                         return witness;
                     }}),
    [](const testing::TestParamInfo<ApprovalCase>& info) { return info.param.name; });

// Where the screens sit when "Approve" is tapped: `arrange` runs before start() and returns the
// key window's root, which must present nothing afterwards.
struct DismissalCase {
    const char* name;
    std::function<std::shared_ptr<UIViewController>(HostApp&, std::shared_ptr<UIWindow>&)> arrange;
};

void PrintTo(const DismissalCase& dismissal, std::ostream* os) { *os << dismissal.name; }

class DismissalTest : public ReviewScreenTest, public testing::WithParamInterface<DismissalCase> {};

TEST_P(DismissalTest, ApprovalDismissesEverythingAboveTheKeyWindowsRoot) {
    std::shared_ptr<UIWindow> otherWindow;
    // arrange runs before openReviewScreen, so start() presents from the place arrange set up.
    const auto keyRoot = GetParam().arrange(host, otherWindow);
    openReviewScreen();
    ASSERT_TRUE(SimulatedScreen::tapButton("approve"));
    // The key window's root must end up on top after approval.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == keyRoot; }));
    EXPECT_EQ(keyRoot->presentedViewController(), nullptr);
    // Exactly one photo reaches the host's delegate, whatever the placement.
    EXPECT_EQ(host.delegate->photos.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Table, DismissalTest,
    testing::Values(
        DismissalCase{"FromTheRoot", [](HostApp& host, std::shared_ptr<UIWindow>&) { return host.root; }},
        DismissalCase{"FromAScreenTheRootPresented",
                      [](HostApp& host, std::shared_ptr<UIWindow>&) {
                          // A full-screen host screen above the root. QuorelInit presents from it,
                          // yet approval must dismiss down to the root.
                          auto hostScreen = std::make_shared<UIViewController>();
                          hostScreen->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
                          host.root->presentViewController(hostScreen, false, nullptr);
                          EXPECT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == hostScreen; }));
                          QuorelInit::shared()->setPresentingViewController(hostScreen);
                          return host.root;
                      }},
        DismissalCase{"InAKeyWindowAfterAnother",
                      [](HostApp&, std::shared_ptr<UIWindow>& otherWindow) {
                          auto otherRoot = std::make_shared<UIViewController>();
                          otherWindow = UIWindow::create();
                          otherWindow->setRootViewController(otherRoot);
                          // The second window becomes key, so the key window's root is this new
                          // controller, not host.root.
                          otherWindow->makeKeyAndVisible();
                          QuorelInit::shared()->setPresentingViewController(otherRoot);
                          return otherRoot;
                      }}),
    [](const testing::TestParamInfo<DismissalCase>& info) { return info.param.name; });

TEST_F(ReviewScreenTest, RetakeGoesBackToTheRunningCameraAndTheNextCaptureOpensANewReviewScreen) {
    openReviewScreen();
    // Covered by the review screen, the camera screen stopped its camera.
    const auto session = std::dynamic_pointer_cast<CameraViewController>(cameraScreen)
                             ->cameraMasterViewModel->captureSession.value();
    // The camera is stopped first, so the start counted below must be a new one.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return !session->isRunning(); }));
    const int starts = host.camera->starts();
    const std::weak_ptr<UIViewController> firstReview = reviewScreen;
    // Drops the test's own reference, so firstReview expiring shows the framework let the old
    // screen go.
    reviewScreen.reset();

    ASSERT_TRUE(SimulatedScreen::tapButton("retake"));
    ASSERT_TRUE(HostApp::pumpUntil(
        [&] { return HostApp::top() == cameraScreen && host.camera->starts() > starts && firstReview.expired(); }));
    EXPECT_EQ(cameraScreen->presentingViewController(), host.root);

    servingFrame = HostApp::noFaceFrame();  // the face seen by the last frame still counts
    ASSERT_TRUE(host.capture(servingFrame));
    ASSERT_TRUE(waitForReviewScreen());
    reviewScreen = HostApp::top();
    EXPECT_TRUE(HostApp::holdsFrame(shownPhoto(), servingFrame));
    // Retake hands nothing to the delegate, and the second photo has not been approved.
    EXPECT_TRUE(host.delegate->photos.empty());
}

// A review screen a host made itself has no photo and may stand anywhere.
TEST_F(ReviewScreenTest, AHostMadeReviewScreenApprovesAnEmptyImage) {
    // Made directly with no image and no presenter, and never put on screen.
    const auto review = std::make_shared<PhotoViewController>(std::nullopt, nullptr);
    send(review, "approvePressed:");
    ASSERT_EQ(host.delegate->photos.size(), 1u);
    // The delegate is still called, with an image that has no pixels and a zero size.
    EXPECT_FALSE(host.delegate->photos[0]->CGImage());
    EXPECT_EQ(host.delegate->photos[0]->size(), CGSizeMake(0, 0));
}

TEST_F(ReviewScreenTest, WithoutAKeyWindowApprovalStillCallsTheDelegateAndDismissesNothing) {
    openReviewScreen();
    SimulatedScreen::reset();  // no window any more; the controllers stay linked
    send(reviewScreen, "approvePressed:");
    // Runs what approval queued; with no window, nothing is dismissed, as the unchanged links
    // below show.
    RunLoop::main().drain();
    EXPECT_EQ(host.delegate->photos.size(), 1u);
    EXPECT_EQ(reviewScreen->presentingViewController(), cameraScreen);
    EXPECT_EQ(cameraScreen->presentingViewController(), host.root);
}

}  // namespace
