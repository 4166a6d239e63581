// A storyboard's scenes made into controllers, their view trees and connections.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <unistd.h>
#include <filesystem>
#include <fstream>

#include "StoryboardTestSupport.h"
#include "quartzcore/CALayer.h"
#include "simulator/SimulatedScreen.h"
#include "support/StderrCapture.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIWindow.h"

using testing::HasSubstr;

namespace {

// Three scenes carry a custom class. Main's class is registered with outlets and an action, and
// Module's class is registered under a module-qualified name. Ghost's class is not registered,
// which makes the runtime fall back to a plain controller. Plain has no custom class at all.
const char* const mainStoryboard = R"(<storyboard>
  <scene identifier="Main" customClass="StoryTestController" modalPresentationStyle="fullScreen">
    <view id="root" backgroundColor="#102030">
      <view id="panel" frame="10,20,100,50" backgroundColor="#FF000080" alpha="0.5" cornerRadius="8"
            clipsToBounds="true" accessibilityIdentifier="panel"/>
      <imageView id="picture" contentMode="scaleAspectFill" hidden="true"/>
      <button id="ok" title="OK" titleColor="#00FF00" fontSize="20" accessibilityIdentifier="okButton"
              frame="20,700,100,44"/>
      <label id="caption" text="Hello" textColor="#0000FF" bold="true" textAlignment="center"
             numberOfLines="0" frame="0,100,390,30"/>
      <constraint first="picture.leading" second="root.leading" constant="5"/>
      <constraint first="picture.trailing" second="root.trailing" constant="-5"/>
      <constraint first="picture.top" second="panel.bottom" constant="10"/>
      <constraint first="picture.height" constant="120"/>
    </view>
    <outlet property="panel" destination="panel"/>
    <outlet property="picture" destination="picture"/>
    <action selector="okPressed:" source="ok"/>
  </scene>
  <scene identifier="Module" customClass="ModuleController" customModule="Tests"><view id="v"/></scene>
  <scene identifier="Plain"><view id="v"/></scene>
  <scene identifier="Ghost" customClass="NoSuchController">
    <view id="v"><button id="b" title="Boo"/></view>
    <outlet property="panel" destination="v"/>
    <action selector="okPressed:" source="b"/>
  </scene>
</storyboard>)";

std::shared_ptr<UIStoryboard> load(const std::string& xml = mainStoryboard) {
    auto result = UIStoryboard::storyboardWithXML(xml, "Main.storyboard", nullptr);
    // googletest evaluates the streamed message only when the expectation fails, so the error is
    // dereferenced only when it exists.
    EXPECT_FALSE(result.error) << result.error->localizedDescription();
    return result.storyboard;
}

class StoryboardTest : public testing::Test {
protected:
    void TearDown() override { SimulatedScreen::reset(); }
};

TEST_F(StoryboardTest, SceneControllerComesFromTheRuntimeWithItsStyleAndStoryboard) {
    auto storyboard = load();
    auto controller = storyboard->instantiateViewControllerWithIdentifier("Main");
    // A null cast here means the registry did not supply the class named in the scene.
    ASSERT_TRUE(std::dynamic_pointer_cast<StoryTestController>(controller));
    EXPECT_EQ(controller->modalPresentationStyle(), UIModalPresentationStyle::fullScreen);
    EXPECT_EQ(controller->storyboard(), storyboard);
    // Instantiating the controller does not build its view; that waits until view() is first
    // called.
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(storyboard->name(), "Main");

    // The customModule and customClass pair matches the registered name "Tests.ModuleController".
    auto module = storyboard->instantiateViewControllerWithIdentifier("Module");
    EXPECT_TRUE(std::dynamic_pointer_cast<ModuleController>(module));
    EXPECT_EQ(storyboard->instantiateViewControllerWithIdentifier("Plain")->className(),
              "UIViewController");
}

TEST_F(StoryboardTest, ViewTreeCarriesTheFilesProperties) {
    auto controller = std::dynamic_pointer_cast<StoryTestController>(
        load()->instantiateViewControllerWithIdentifier("Main"));
    const auto& root = controller->view();
    // The children appear in file order (panel, picture, ok, caption), and the indexes below rely
    // on that order.
    ASSERT_EQ(root->subviews().size(), 4u);
    // The root view has no frame in the file and takes the screen's bounds.
    EXPECT_EQ(root->frame(), UIScreen::mainScreen()->bounds());
    EXPECT_EQ(*root->backgroundColor()->CGColor(),
              CGColor(0x10 / 255.0, 0x20 / 255.0, 0x30 / 255.0, 1));

    const auto& panel = root->subviews()[0];
    EXPECT_EQ(panel->frame(), CGRectMake(10, 20, 100, 50));
    // The colour "#FF000080" supplies its own alpha, 0x80/255 ≈ 0.502, which is kept separate from
    // the view's alpha of 0.5.
    EXPECT_EQ(*panel->backgroundColor()->CGColor(), CGColor(1, 0, 0, 0x80 / 255.0));
    EXPECT_DOUBLE_EQ(panel->alpha(), 0.5);
    EXPECT_DOUBLE_EQ(panel->layer()->cornerRadius(), 8);
    EXPECT_TRUE(panel->layer()->masksToBounds());
    EXPECT_EQ(panel->accessibilityIdentifier(), "panel");
    // Panel appears only as the second item of a constraint and keeps this flag true. Picture is
    // the first item of all four constraints, and its flag is false.
    EXPECT_TRUE(panel->translatesAutoresizingMaskIntoConstraints());

    auto picture = std::dynamic_pointer_cast<UIImageView>(root->subviews()[1]);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->contentMode(), UIViewContentMode::scaleAspectFill);
    EXPECT_TRUE(picture->isHidden());
    EXPECT_FALSE(picture->translatesAutoresizingMaskIntoConstraints());
    EXPECT_EQ(picture->constraints().size(), 4u);

    auto ok = std::dynamic_pointer_cast<UIButton>(root->subviews()[2]);
    ASSERT_TRUE(ok);
    EXPECT_EQ(ok->title(), "OK");
    EXPECT_EQ(*ok->titleColor()->CGColor(), CGColor(0, 1, 0, 1));
    EXPECT_DOUBLE_EQ(ok->fontSize(), 20);

    auto caption = std::dynamic_pointer_cast<UILabel>(root->subviews()[3]);
    ASSERT_TRUE(caption);
    EXPECT_EQ(caption->text(), "Hello");
    EXPECT_TRUE(caption->isBold());
    EXPECT_EQ(caption->textAlignment(), UILabel::Alignment::center);
    EXPECT_EQ(caption->numberOfLines(), 0);

    // Layout gives leading 0 + 5 = 5 and trailing at width − 5, so the width is the screen width −
    // 10. Top is the panel's bottom, 20 + 50 = 70, plus 10 = 80, and the height constraint adds
    // 120.
    root->layoutIfNeeded();
    EXPECT_EQ(picture->frame(),
              CGRectMake(5, 80, UIScreen::mainScreen()->bounds().size.width - 10, 120));
}

TEST_F(StoryboardTest, OutletsConnectWeakAndStrongAsTheClassDeclares) {
    auto controller = std::dynamic_pointer_cast<StoryTestController>(
        load()->instantiateViewControllerWithIdentifier("Main"));
    const auto& root = controller->view();
    // The panel outlet is held weakly and must be locked to compare. The picture outlet is held
    // strongly.
    EXPECT_EQ(controller->panel_.lock(), root->subviews()[0]);
    EXPECT_EQ(controller->picture_, root->subviews()[1]);

    // Out of the tree, the weak outlet lets its view go; the strong one keeps its own.
    root->subviews()[0]->removeFromSuperview();
    // A local copy keeps the picture alive while it leaves the tree. Once the local copy is reset,
    // the controller's strong outlet is its only remaining owner.
    auto picture = controller->picture_;
    picture->removeFromSuperview();
    picture.reset();
    EXPECT_TRUE(controller->panel_.expired());
    EXPECT_TRUE(controller->picture_);
}

TEST_F(StoryboardTest, TapOnTheButtonReachesTheOwnersAction) {
    auto controller = std::dynamic_pointer_cast<StoryTestController>(
        load()->instantiateViewControllerWithIdentifier("Main"));
    // The controller must be in a key, visible window before the simulated screen can find its
    // button.
    auto window = UIWindow::create();
    window->setRootViewController(controller);
    window->makeKeyAndVisible();

    // tapButton finds a button by its title or by its accessibility identifier. Both calls hit the
    // same button, so two senders are recorded.
    ASSERT_TRUE(SimulatedScreen::tapButton("OK"));
    ASSERT_TRUE(SimulatedScreen::tapButton("okButton"));  // by accessibility identifier
    ASSERT_EQ(controller->senders.size(), 2u);
    EXPECT_EQ(controller->senders[0].lock(), controller->view()->subviews()[2]);
    // When no button matches, tapButton returns false and the action is not called.
    EXPECT_FALSE(SimulatedScreen::tapButton("Cancel"));
}

TEST_F(StoryboardTest, ControllerIsReleasedWithItsConnectedViews) {
    std::weak_ptr<UIViewController> released;
    std::weak_ptr<UIView> button;
    {
        // Inside this block the controller is the only strong owner of itself and its view tree,
        // so both go at the closing brace.
        auto controller = load()->instantiateViewControllerWithIdentifier("Main");
        button = controller->view()->subviews()[2];
        released = controller;
    }
    EXPECT_TRUE(released.expired());  // the button holds its target weakly: no cycle
    EXPECT_TRUE(button.expired());
}

TEST_F(StoryboardTest, UnknownClassFallsBackToAPlainControllerWithAWarning) {
    auto storyboard = load();
    std::shared_ptr<UIViewController> controller;
    // The capture collects what reaches stderr while it is alive. The lines are read before
    // anything else prints.
    StderrCapture err;
    // The missing class is reported when the controller is instantiated.
    controller = storyboard->instantiateViewControllerWithIdentifier("Ghost");
    auto lines = err.lines();
    ASSERT_TRUE(controller);
    EXPECT_EQ(controller->className(), "UIViewController");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("Main.storyboard:"));
    EXPECT_THAT(lines[0], HasSubstr("NoSuchController"));

    // Its view still comes from the scene; the outlet and action it cannot take are named.
    std::shared_ptr<UIView> view;
    // A second capture keeps the connection warnings apart from the first one. The view is built,
    // and its connections made, only when view() is called below.
    StderrCapture connectErr;
    view = controller->view();
    auto connectLines = connectErr.lines();
    ASSERT_EQ(view->subviews().size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<UIButton>(view->subviews()[0])->title(), "Boo");
    // A plain controller has neither the outlet nor the action, so each produces its own line.
    ASSERT_EQ(connectLines.size(), 2u);
    EXPECT_THAT(connectLines[0], HasSubstr("<outlet property=\"panel\">"));
    EXPECT_THAT(connectLines[1], HasSubstr("<action selector=\"okPressed:\">"));
}

TEST_F(StoryboardTest, UnknownIdentifierGivesNoControllerAndOneWarning) {
    auto storyboard = load();
    StderrCapture err;
    // An unknown identifier gives a null controller instead of failing the test run.
    EXPECT_FALSE(storyboard->instantiateViewControllerWithIdentifier("Nowhere"));
    auto lines = err.lines();
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_THAT(lines[0], HasSubstr("\"Nowhere\""));
}

TEST_F(StoryboardTest, LoadsFromTheBundlesFolderAndNamesAMissingFile) {
    // The process id in the folder name keeps concurrent runs from sharing a folder.
    auto folder =
        std::filesystem::temp_directory_path() / ("storyboard-test-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Each ofstream is a temporary, so it is flushed and closed at the end of its statement,
    // before the storyboard is loaded.
    std::ofstream(folder / "Main.storyboard") << mainStoryboard;
    std::ofstream(folder / "Broken.storyboard") << "<storyboard><scene identifier=\"x\">";
    auto bundle = std::make_shared<Bundle>(folder.string());

    auto storyboard = UIStoryboard::storyboardWithName("Main", bundle);
    ASSERT_TRUE(storyboard);
    EXPECT_EQ(storyboard->name(), "Main");
    EXPECT_EQ(storyboard->bundle(), bundle);
    EXPECT_TRUE(storyboard->instantiateViewControllerWithIdentifier("Main"));

    StderrCapture err;
    EXPECT_FALSE(UIStoryboard::storyboardWithName("Missing", bundle));
    EXPECT_FALSE(UIStoryboard::storyboardWithName("Broken", bundle));
    auto lines = err.lines();
    // Each failed load writes one line naming the full path of the file.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_THAT(lines[0], HasSubstr((folder / "Missing.storyboard").string()));
    EXPECT_THAT(lines[1], HasSubstr((folder / "Broken.storyboard").string() + ":1: malformed XML"));
    std::filesystem::remove_all(folder);
}

TEST_F(StoryboardTest, FuzzCorpusFilesStayGood) {
    int files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(QUOREL_FUZZ_CORPUS_DIR)) {
        std::ifstream file(entry.path());
        // The extra parentheses keep the declaration from being parsed as a function. The string
        // takes the whole file.
        std::string xml((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        auto result =
            UIStoryboard::storyboardWithXML(xml, entry.path().filename().string(), nullptr);
        EXPECT_FALSE(result.error) << result.error->localizedDescription();
        ++files;
    }
    // A count of zero means the directory was empty, which would otherwise let the test pass
    // without checking anything.
    EXPECT_GT(files, 0);
}

}  // namespace
