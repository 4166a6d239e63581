// Driving presented screens through the simulated screen as a person would: what it lists, what
// a tap reaches.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>

#include "StoryboardTestSupport.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

using testing::ElementsAre;

namespace {

// Home's view mixes reachable items with ones a finger cannot reach: a hidden label, a button
// inside a view with alpha 0, and a button off the left edge. Cover is a full-screen scene with
// its own button.
const char* const screens = R"(<storyboard>
  <scene identifier="Home" customClass="StoryTestController">
    <view id="root" backgroundColor="#FFFFFF">
      <button id="go" title="Go" accessibilityIdentifier="go" frame="20,600,100,44"/>
      <label id="greeting" text="Home" frame="20,100,200,30"/>
      <label id="secret" text="Hidden" hidden="true" frame="20,200,200,30"/>
      <view id="faded" alpha="0" frame="0,0,390,844">
        <button id="ghost" title="Ghost" frame="0,0,100,44"/>
      </view>
      <button id="away" title="Away" frame="-300,10,100,44"/>
    </view>
    <action selector="okPressed:" source="go"/>
  </scene>
  <scene identifier="Cover" customClass="StoryTestController" modalPresentationStyle="fullScreen">
    <view id="root" backgroundColor="#202020">
      <button id="close" title="Close" accessibilityIdentifier="close" frame="20,60,100,44"/>
      <label id="title" text="Covered" frame="20,20,200,30"/>
    </view>
    <action selector="okPressed:" source="close"/>
  </scene>
</storyboard>)";

// Bounds every run-loop wait here, so a step that never happens fails the test instead of hanging
// it.
constexpr auto timeout = std::chrono::seconds(10);

class SimulatedScreenTest : public testing::Test {
protected:
    void SetUp() override {
        auto result = UIStoryboard::storyboardWithXML(screens, "Screens.storyboard", nullptr);
        // The streamed message is evaluated only when the assertion fails, that is, only when
        // there is an error.
        ASSERT_FALSE(result.error) << result.error->localizedDescription();
        storyboard = result.storyboard;
        home = std::dynamic_pointer_cast<StoryTestController>(
            storyboard->instantiateViewControllerWithIdentifier("Home"));
        window = UIWindow::create();
        window->setRootViewController(home);
        window->makeKeyAndVisible();
        // Runs the work queued by making the window key, so Home is on display before each test.
        RunLoop::main().drain();
    }
    // Clears the simulated screen, so the next test starts with no window.
    void TearDown() override { SimulatedScreen::reset(); }

    std::shared_ptr<UIStoryboard> storyboard;
    std::shared_ptr<StoryTestController> home;
    std::shared_ptr<UIWindow> window;
};

TEST_F(SimulatedScreenTest, ListsAndTapsOnlyWhatAFingerReaches) {
    EXPECT_THAT(
        SimulatedScreen::describe(),
        ElementsAre("StoryTestController (root)", "  text \"Home\"", "  button \"Go\" [go]"));
    EXPECT_FALSE(SimulatedScreen::tapButton("Ghost"));  // inside a transparent view
    EXPECT_FALSE(SimulatedScreen::tapButton("Away"));   // off the screen
    EXPECT_TRUE(SimulatedScreen::tapButton("go"));
    // A button is found by title (Ghost, Away) or by identifier (go). The one reachable tap ran
    // Home's action once.
    EXPECT_EQ(home->senders.size(), 1u);
}

TEST_F(SimulatedScreenTest, FullScreenPresentationCoversThePresenter) {
    auto cover = std::dynamic_pointer_cast<StoryTestController>(
        storyboard->instantiateViewControllerWithIdentifier("Cover"));
    home->presentViewController(cover, true, nullptr);
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return home->view()->window() == nullptr; }, timeout));

    EXPECT_EQ(SimulatedScreen::topViewController(), cover);
    EXPECT_THAT(SimulatedScreen::describe(),
                ElementsAre("StoryTestController (presented fullScreen)", "  text \"Covered\"",
                            "  button \"Close\" [close]"));
    // The covered Home button can no longer be reached.
    EXPECT_FALSE(SimulatedScreen::tapButton("Go"));
    EXPECT_TRUE(SimulatedScreen::tapButton("Close"));
    EXPECT_TRUE(home->senders.empty());
    EXPECT_EQ(cover->senders.size(), 1u);

    // Animated, so the run loop is pumped until Home presents nothing.
    cover->dismissViewControllerAnimated(true, nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return home->presentedViewController() == nullptr; },
                                         timeout));
    EXPECT_EQ(SimulatedScreen::topViewController(), home);
    EXPECT_TRUE(SimulatedScreen::tapButton("Go"));
    EXPECT_EQ(home->senders.size(), 1u);
}

TEST_F(SimulatedScreenTest, AlertListsItsTextsAndTakesTheTapOnItsAction) {
    auto alert = UIAlertController::alertControllerWithTitle("No face", "Look at the camera",
                                                             UIAlertControllerStyle::alert);
    std::vector<std::string> handled;
    bool dismissedFirst = false;
    alert->addAction(UIAlertAction::actionWithTitle("Cancel", UIAlertActionStyle::cancel, nullptr));
    alert->addAction(UIAlertAction::actionWithTitle(
        "OK", UIAlertActionStyle::default_, [&](const std::shared_ptr<UIAlertAction>& action) {
            handled.push_back(action->title());
            dismissedFirst = home->presentedViewController() == nullptr;
        }));
    home->presentViewController(alert, true, nullptr);
    RunLoop::main().drain();

    // Unlike a full-screen cover, the alert leaves Home listed beneath it.
    EXPECT_EQ(SimulatedScreen::topViewController(), alert);
    EXPECT_THAT(SimulatedScreen::describe(),
                ElementsAre("StoryTestController (root)", "  text \"Home\"", "  button \"Go\" [go]",
                            "UIAlertController (alert)", "  title \"No face\"",
                            "  message \"Look at the camera\"", "  action \"Cancel\" (cancel)",
                            "  action \"OK\""));
    EXPECT_FALSE(SimulatedScreen::tapButton("Go"));  // behind the alert
    EXPECT_TRUE(home->senders.empty());
    // No action has this title, so the tap fails.
    EXPECT_FALSE(SimulatedScreen::tapAlertAction("Retry"));

    EXPECT_TRUE(SimulatedScreen::tapAlertAction("OK"));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !handled.empty(); }, timeout));
    EXPECT_THAT(handled, ElementsAre("OK"));
    // The alert is already dismissed when the action's handler runs.
    EXPECT_TRUE(dismissedFirst);
    EXPECT_EQ(SimulatedScreen::topViewController(), home);
    // Once the alert is dismissed, its actions can no longer be tapped.
    EXPECT_FALSE(SimulatedScreen::tapAlertAction("OK"));
}

TEST(SimulatedScreenWithoutWindow, HasNothingToShowOrTap) {
    // The reset leaves no window, even after other tests have run.
    SimulatedScreen::reset();
    EXPECT_FALSE(SimulatedScreen::topViewController());
    EXPECT_TRUE(SimulatedScreen::describe().empty());
    EXPECT_FALSE(SimulatedScreen::tapButton("Go"));
    EXPECT_FALSE(SimulatedScreen::tapAlertAction("OK"));
    // With no window, snapshot writes nothing and returns false.
    EXPECT_FALSE(SimulatedScreen::snapshot("/tmp/never-written.png"));
}

}  // namespace
