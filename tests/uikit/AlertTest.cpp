/*
 * Tests the alert controller on the window fixture. It checks how the alert is presented over the
 * root controller, and how its view is laid out as a dimmed full-screen view holding a card of
 * labels and buttons. It also checks that tapping an action, by its button or through the
 * simulated screen, dismisses the alert before the handler runs. makeAlert() builds a one-action
 * alert whose handler records into handled and the fixture's log, so tests can check both the
 * count and the order.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "quartzcore/CALayer.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"

namespace {

using Log = RecordingViewController::Log;

// Every view below `view`, depth first.
void collect(const std::shared_ptr<UIView>& view, std::vector<std::shared_ptr<UIView>>& views) {
    // Pre-order: a view comes before its subviews, and siblings follow subviews() order, so the
    // title label is found before the message label.
    views.push_back(view);
    for (const auto& subview : view->subviews()) {
        collect(subview, views);
    }
}

template <class T>
std::vector<std::shared_ptr<T>> viewsOfType(const std::shared_ptr<UIView>& root) {
    std::vector<std::shared_ptr<UIView>> views;
    collect(root, views);
    std::vector<std::shared_ptr<T>> found;
    for (const auto& view : views) {
        // dynamic_pointer_cast yields null for views of other types, and those views are skipped.
        if (auto typed = std::dynamic_pointer_cast<T>(view)) {
            found.push_back(typed);
        }
    }
    return found;
}

class AlertTest : public WindowFixture {
protected:
    std::shared_ptr<UIAlertController> makeAlert() {
        auto alert = UIAlertController::alertControllerWithTitle(
            "No Face Detected", "Please capture image with your face and try again",
            UIAlertControllerStyle::alert);
        alert->addAction(
            UIAlertAction::actionWithTitle("Ok", UIAlertActionStyle::default_,
                                           [this](const std::shared_ptr<UIAlertAction>& action) {
                                               // Keeps the action it was given so a test can check
                                               // which one fired; the log entry places the call
                                               // among the presenter's appearance entries.
                                               handled.push_back(action);
                                               log->push_back("handler");
                                           }));
        return alert;
    }

    std::vector<std::shared_ptr<UIAlertAction>> handled;
};

TEST_F(AlertTest, IsPresentedOverThePresenterWhichStaysOnScreen) {
    auto alert = makeAlert();
    EXPECT_TRUE(alert->isKindOfClass("UIViewController"));
    EXPECT_EQ(alert->className(), "UIAlertController");
    root->presentViewController(alert, true, nullptr);
    settle();
    EXPECT_EQ(alert->modalPresentationStyle(), UIModalPresentationStyle::overFullScreen);
    EXPECT_TRUE(log->empty());  // the presenter neither disappears nor reappears
    EXPECT_EQ(window->subviews(),
              (std::vector<std::shared_ptr<UIView>>{root->view(), alert->view()}));
    EXPECT_EQ(alert->view()->frame(), window->bounds());
}

TEST_F(AlertTest, ItsViewIsADimmedScreenWithACentredCard) {
    auto alert = makeAlert();
    alert->addAction(
        UIAlertAction::actionWithTitle("Delete", UIAlertActionStyle::destructive, nullptr));
    const auto& dimming = alert->view();
    // The dimming view fills the whole 390 x 844 screen.
    EXPECT_EQ(dimming->frame(), CGRectMake(0, 0, 390, 844));
    ASSERT_NE(dimming->backgroundColor(), nullptr);
    EXPECT_LT(dimming->backgroundColor()->CGColor()->alpha(), 1);
    ASSERT_EQ(dimming->subviews().size(), 1u);

    const auto& card = dimming->subviews().front();
    CGRect frame = card->frame();
    // The card is centred on the screen: 195 and 422 are half of 390 and of 844.
    EXPECT_DOUBLE_EQ(frame.origin.x + frame.size.width / 2, 195);
    EXPECT_DOUBLE_EQ(frame.origin.y + frame.size.height / 2, 422);
    EXPECT_GT(card->layer()->cornerRadius(), 0);

    auto labels = viewsOfType<UILabel>(card);
    ASSERT_EQ(labels.size(), 2u);
    EXPECT_EQ(labels[0]->text(), "No Face Detected");
    EXPECT_TRUE(labels[0]->isBold());
    EXPECT_EQ(labels[1]->text(), "Please capture image with your face and try again");
    EXPECT_FALSE(labels[1]->isBold());
    EXPECT_LE(labels[0]->frame().origin.y + labels[0]->frame().size.height,
              labels[1]->frame().origin.y);

    auto buttons = viewsOfType<UIButton>(card);
    ASSERT_EQ(buttons.size(), 2u);
    EXPECT_EQ(buttons[0]->title(), "Ok");
    EXPECT_EQ(buttons[1]->title(), "Delete");
    EXPECT_EQ(*buttons[1]->titleColor()->CGColor(), *UIColor::redColor()->CGColor());
    for (const auto& button : buttons) {
        CGRect buttonFrame = button->frame();
        EXPECT_GE(buttonFrame.origin.y,
                  labels[1]->frame().origin.y + labels[1]->frame().size.height);
        EXPECT_LE(buttonFrame.origin.y + buttonFrame.size.height, frame.size.height);
    }
}

TEST_F(AlertTest, ATapOnAnActionsButtonDismissesTheAlertThenCallsTheHandler) {
    auto alert = makeAlert();
    // A weak reference lets the test check at the end that nothing keeps the alert alive after
    // dismissal.
    std::weak_ptr<UIAlertController> released = alert;
    root->presentViewController(alert, true, nullptr);
    settle();
    auto button = viewsOfType<UIButton>(alert->view()).front();
    // Drops the test's own reference, so from here only the button's chain can keep the alert
    // alive.
    alert.reset();

    button->sendActionsForControlEvents(UIControlEvents::touchUpInside);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_TRUE(handled.empty());  // once the dismissal has finished
    button->sendActionsForControlEvents(
        UIControlEvents::touchUpInside);  // a second tap does nothing
    settle();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(handled[0]->title(), "Ok");
    EXPECT_EQ(handled[0]->style(), UIAlertActionStyle::default_);
    EXPECT_EQ(*log, (Log{"handler"}));
    // Dismissal takes the alert's view out of the window and leaves only the presenter's view.
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{root->view()});
    button.reset();
    EXPECT_TRUE(released.expired());
}

TEST_F(AlertTest, ASimulatedTapOnAnActionReachesItsHandler) {
    root->presentViewController(makeAlert(), true, nullptr);
    settle();
    EXPECT_TRUE(SimulatedScreen::tapAlertAction("Ok"));
    settle();
    ASSERT_EQ(handled.size(), 1u);
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // The alert is gone, so no action with that title is found to tap.
    EXPECT_FALSE(SimulatedScreen::tapAlertAction("Ok"));
}

}  // namespace
