/*
 * Tests that a controller instantiated from a storyboard XML scene loads the scene's view tree
 * when first shown, with outlets connected before viewDidLoad and a tapped button reaching its
 * action. It also tests that a controller made from a plain coder gets an empty view the size of
 * the screen. The scene's customModule and customClass together match the name the controller is
 * registered under.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "WindowFixture.h"
#include "foundation/ClassRegistry.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIImageView.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIStoryboardCoder.h"

namespace {

// A scene's controller with one outlet and one action.
class SceneController : public UIViewController {
public:
    // The storyboard builds the controller through this coder constructor.
    explicit SceneController(const NSCoder& coder) : UIViewController(coder) {}

    // Snapshots the outlet at viewDidLoad so the test can prove it was already connected.
    void viewDidLoad() override { pictureWhenLoaded = picture.lock(); }
    void setPicture(const std::shared_ptr<UIImageView>& view) { picture = view; }
    void captureClicked(const std::shared_ptr<NSObject>&) { ++captures; }

    std::weak_ptr<UIImageView> picture;
    std::shared_ptr<UIImageView> pictureWhenLoaded;
    int captures = 0;
};

// The registered name "UIKitTest.SceneController" joins the scene's customModule and customClass.
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(
    runtimeClassOf<SceneController>("UIKitTest.SceneController", "UIViewController")
        .addOutlet("picture", outletOf<SceneController, UIImageView>("UIImageView",
                                                                     &SceneController::setPicture))
        .addAction("captureClicked:", actionOf(&SceneController::captureClicked)));

const char* const kStoryboard = R"(<storyboard>
  <scene identifier="Scene" customClass="SceneController" customModule="UIKitTest"
         modalPresentationStyle="fullScreen">
    <view id="root" backgroundColor="#000000">
      <imageView id="picture" frame="10,20,100,50"/>
      <button id="capture" title="Capture" frame="0,700,390,44"/>
    </view>
    <outlet property="picture" destination="picture"/>
    <action selector="captureClicked:" source="capture"/>
  </scene>
</storyboard>)";

using StoryboardSceneTest = WindowFixture;

TEST_F(StoryboardSceneTest, AControllerFromAStoryboardLoadsItsScenesViewWithOutletsAndActions) {
    // error is read only when storyboard is null.
    auto loaded = UIStoryboard::storyboardWithXML(kStoryboard, "Test.storyboard", nullptr);
    ASSERT_NE(loaded.storyboard, nullptr) << loaded.error->localizedDescription();
    auto controller = std::dynamic_pointer_cast<SceneController>(
        loaded.storyboard->instantiateViewControllerWithIdentifier("Scene"));
    ASSERT_NE(controller, nullptr);
    EXPECT_EQ(controller->storyboard(), loaded.storyboard);
    EXPECT_EQ(controller->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);
    // Instantiating does not load the view; presenting does.
    EXPECT_FALSE(controller->isViewLoaded());

    root->presentViewController(controller, true, nullptr);
    settle();
    // Outlets are connected before viewDidLoad.
    ASSERT_NE(controller->pictureWhenLoaded, nullptr);
    EXPECT_EQ(controller->pictureWhenLoaded->frame(), CGRectMake(10, 20, 100, 50));
    // The root view has no frame in the XML, yet it fills the window under fullScreen.
    EXPECT_EQ(controller->view()->frame(), window->bounds());
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{controller->view()});

    // A finger's tap on the button reaches the controller's action.
    EXPECT_TRUE(SimulatedScreen::tapButton("Capture"));
    EXPECT_EQ(controller->captures, 1);
}

// An empty NSCoder gives no storyboard, a 390x844 view matching the default screen size, and no
// subviews.
TEST_F(StoryboardSceneTest, AControllerMadeFromAnotherArchiveGetsAPlainView) {
    NSCoder coder;
    auto controller = std::make_shared<UIViewController>(coder);
    EXPECT_EQ(controller->storyboard(), nullptr);
    EXPECT_EQ(controller->view()->frame(), CGRectMake(0, 0, 390, 844));
    EXPECT_TRUE(controller->view()->subviews().empty());
}

}  // namespace
