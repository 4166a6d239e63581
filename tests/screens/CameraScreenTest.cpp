/*
 * Tests for the camera screen, driven through HostApp. The screen is presented full screen over
 * the host's root and puts an aspect-fill preview overlay in front of its camera view. Its running
 * capture session has a front-camera input and a video-data output whose delegate is the screen.
 * Frames are fed with sendFrame or capture, and main-queue work is run with HostApp::pumpUntil or
 * RunLoop::main().drain before UI state is checked. Further cases cover the no-face alert and its
 * Ok action, the names logged for alert-action styles, and storyboards that lack the cameraView
 * outlet or a proper review scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "FrameworkScreens.h"
#include "HostApp.h"
#include "Screens/CameraViewController.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureVideoDataOutput.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreen.h"
#include "support/StdoutCapture.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIStoryboard.h"

namespace {

class CameraScreenTest : public testing::Test {
protected:
    // A fresh host for each test; its root is the controller that must present the camera screen.
    HostApp host;
};

TEST_F(CameraScreenTest, ShowsThePreviewOverTheCameraViewAndRunsTheFrontCamera) {
    const auto screen = asCameraScreen(host.startCamera());
    ASSERT_TRUE(screen);
    EXPECT_EQ(screen->presentingViewController(), host.root);
    EXPECT_EQ(screen->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);

    // The overlay lies in front of the camera view, as wide as it and centred on it.
    const auto cameraView = screen->cameraView();
    ASSERT_TRUE(cameraView);
    ASSERT_FALSE(cameraView->subviews().empty());
    const auto overlay = std::dynamic_pointer_cast<UIImageView>(cameraView->subviews().back());
    ASSERT_TRUE(overlay);
    EXPECT_EQ(overlay->contentMode(), UIViewContentMode::scaleAspectFill);
    EXPECT_FALSE(overlay->translatesAutoresizingMaskIntoConstraints());
    // Collects the attribute of every overlay constraint. Each one must tie the overlay to the
    // same attribute of the camera view with constant 0, and after sorting they must be exactly
    // leading, trailing, centerX and centerY, with nothing extra.
    std::vector<NSLayoutAttribute> tied;
    for (const auto& constraint : overlay->constraints()) {
        EXPECT_EQ(constraint->firstItem(), overlay);
        EXPECT_EQ(constraint->secondItem(), cameraView);
        EXPECT_EQ(constraint->secondAttribute(), constraint->firstAttribute());
        EXPECT_EQ(constraint->constant(), 0);
        tied.push_back(constraint->firstAttribute());
    }
    std::ranges::sort(tied);
    EXPECT_EQ(tied, (std::vector{NSLayoutAttribute::leading, NSLayoutAttribute::trailing, NSLayoutAttribute::centerX,
                                 NSLayoutAttribute::centerY}));
    // Before the first frame it shows the view model's empty image.
    ASSERT_TRUE(overlay->image());
    EXPECT_FALSE(overlay->image()->CGImage());

    // The session is read through value(), and exactly one input and one output are expected.
    const auto session = screen->cameraMasterViewModel->captureSession.value();
    ASSERT_EQ(session->inputs().size(), 1u);
    const auto input = std::dynamic_pointer_cast<AVCaptureDeviceInput>(session->inputs()[0]);
    ASSERT_TRUE(input);
    EXPECT_EQ(input->device()->position(), AVCaptureDevicePosition::front);
    ASSERT_EQ(session->outputs().size(), 1u);
    const auto output = std::dynamic_pointer_cast<AVCaptureVideoDataOutput>(session->outputs()[0]);
    ASSERT_TRUE(output);
    EXPECT_EQ(output->sampleBufferDelegate().get(), screen.get());
    EXPECT_TRUE(session->isRunning());
    // A count of 1 shows the session was started once and not restarted.
    EXPECT_EQ(session->startRunningCount(), 1);
}

TEST_F(CameraScreenTest, EveryFrameShowsInThePreview) {
    const auto screen = asCameraScreen(host.startCamera());
    ASSERT_TRUE(screen);
    ASSERT_TRUE(host.sendFrame(HostApp::faceFrame()));
    const auto overlay = std::dynamic_pointer_cast<UIImageView>(screen->cameraView()->subviews().back());
    ASSERT_TRUE(overlay && overlay->image() && overlay->image()->CGImage());
    EXPECT_EQ(overlay->image()->imageOrientation(), UIImageOrientation::leftMirrored);
    EXPECT_EQ(overlay->image()->size(), CGSizeMake(360, 480));
    // The overlay shows the very image object that the view model publishes as
    // previewOverlayImage.
    EXPECT_EQ(overlay->image(), screen->cameraMasterViewModel->previewOverlayImage.value());
}

TEST_F(CameraScreenTest, TapsWithoutAFaceShowOneAlertWhoseOkOnlyWritesItsStyle) {
    const auto screen = asCameraScreen(host.startCamera());
    ASSERT_TRUE(screen);
    // Several taps before the next frame are one request, served by that frame.
    ASSERT_TRUE(SimulatedScreen::tapButton("capture"));
    ASSERT_TRUE(SimulatedScreen::tapButton("capture"));
    ASSERT_TRUE(host.capture(HostApp::noFaceFrame()));

    // The request is cleared as soon as the alert is handed to UIKit.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return screen->presentedViewController() != nullptr; }));
    EXPECT_FALSE(screen->cameraMasterViewModel->makeErrorAlert.value());
    const auto alert = std::dynamic_pointer_cast<UIAlertController>(screen->presentedViewController());
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->title(), "No Face Detected");
    EXPECT_EQ(alert->message(), "Please capture image with your face and try again");
    EXPECT_EQ(alert->preferredStyle(), UIAlertControllerStyle::alert);
    ASSERT_EQ(alert->actions().size(), 1u);
    EXPECT_EQ(alert->actions()[0]->title(), "Ok");
    EXPECT_EQ(alert->actions()[0]->style(), UIAlertActionStyle::default_);
    // Waits until presentation has finished and the alert is actually on top.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == alert; }));

    // A frame without a tap asks for nothing more.
    ASSERT_TRUE(host.sendFrame(HostApp::noFaceFrame()));
    RunLoop::main().drain();
    EXPECT_EQ(HostApp::top(), alert);

    // Collects what the Ok handler prints; only the style line may appear.
    StdoutCapture out;
    ASSERT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
    ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == screen; }));
    RunLoop::main().drain();
    EXPECT_EQ(out.lines(), std::vector<std::string>{"default"});
    // After Ok, no photo is taken and no photo reaches the delegate, so the action does nothing
    // but log.
    EXPECT_FALSE(screen->cameraMasterViewModel->canTakePhoto.value());
    EXPECT_FALSE(screen->cameraMasterViewModel->makeErrorAlert.value());
    EXPECT_TRUE(host.delegate->photos.empty());
}

struct StyleName {
    // Used as the test-name suffix and as the printed parameter.
    const char* name;
    UIAlertActionStyle style;
    // The exact text expected on stdout, without the newline added below.
    std::string line;
};

void PrintTo(const StyleName& styleName, std::ostream* os) { *os << styleName.name; }

class AlertActionStyleTest : public testing::TestWithParam<StyleName> {};

TEST_P(AlertActionStyleTest, WritesTheStylesName) {
    const auto action = UIAlertAction::actionWithTitle("Ok", GetParam().style, nullptr);
    StdoutCapture out;
    // Called statically with a bare action, with no screen involved.
    CameraViewController::logAlertActionStyle(action);
    EXPECT_EQ(out.text(), GetParam().line + "\n");
}

// The last row casts 7, a value outside the three named styles, which must print unknown.
INSTANTIATE_TEST_SUITE_P(Table, AlertActionStyleTest,
                         testing::Values(StyleName{"Default", UIAlertActionStyle::default_, "default"},
                                         StyleName{"Cancel", UIAlertActionStyle::cancel, "cancel"},
                                         StyleName{"Destructive", UIAlertActionStyle::destructive, "destructive"},
                                         StyleName{"Unknown", static_cast<UIAlertActionStyle>(7), "unknown"}),
                         [](const testing::TestParamInfo<StyleName>& info) { return info.param.name; });

// A storyboard whose camera scene is the framework's but whose other parts are the test's.
std::shared_ptr<UIStoryboard> storyboardWith(const std::string& cameraOutlet, const std::string& photoScene) {
    // The camera scene with a capture button wired to captureImageClicked:, with the caller's
    // outlet and extra scene spliced in. An empty cameraOutlet leaves cameraView unconnected.
    const std::string xml = R"(<storyboard>
  <scene identifier="CameraViewController" customClass="CameraViewController" modalPresentationStyle="fullScreen">
    <view id="root"><view id="cam" frame="0,0,390,844"/><button id="capture" title="Capture"/></view>
    )" + cameraOutlet + R"(
    <action selector="captureImageClicked:" source="capture"/>
  </scene>
  )" + photoScene + R"(
</storyboard>)";
    auto loaded = UIStoryboard::storyboardWithXML(xml, "Test.storyboard", nullptr);
    // On a parse error, the failure message carries the error's description.
    EXPECT_FALSE(loaded.error) << loaded.error->localizedDescription();
    return loaded.storyboard;
}

// Loading the view without the cameraView outlet must abort with the implicit-unwrap message; the
// death test runs the block in a child process.
TEST(CameraScreenDeathTest, StopsWhenTheStoryboardLeavesTheCameraViewUnconnected) {
    EXPECT_DEATH(
        {
            const auto screen = storyboardWith("", "")->instantiateViewControllerWithIdentifier("CameraViewController");
            screen->view();
        },
        "Unexpectedly found nil while implicitly unwrapping an Optional value");
}

TEST_F(CameraScreenTest, DropsThePhotoWhenItsStoryboardHasNoReviewScreen) {
    // The test's PhotoViewController scene has no customClass, and presenting the review screen
    // must then leave nothing presented.
    const auto storyboard = storyboardWith(
        R"(<outlet property="cameraView" destination="cam"/>)",
        R"(<scene identifier="PhotoViewController" modalPresentationStyle="fullScreen"><view id="root"/></scene>)");
    const auto screen = asCameraScreen(storyboard->instantiateViewControllerWithIdentifier("CameraViewController"));
    ASSERT_TRUE(screen);
    host.root->presentViewController(screen, false, nullptr);
    // Presentation and camera start finish on the main queue, so the test pumps until the screen
    // is on top and the camera has started.
    ASSERT_TRUE(HostApp::pumpUntil([&] { return HostApp::top() == screen && host.camera->starts() > 0; }));

    screen->presentReviewScreen(std::make_shared<UIImage>());
    EXPECT_EQ(screen->presentedViewController(), nullptr);
    // Nor does a screen made without a storyboard show one.
    const auto bare = CameraViewController::create(std::nullopt, nullptr);
    bare->presentReviewScreen(std::make_shared<UIImage>());
    EXPECT_EQ(bare->presentedViewController(), nullptr);
}

}  // namespace
