/*
 * Tests target-action dispatch on a button. A Receiver controller is registered with the class
 * registry as "ControlTest.Receiver" with two named actions. The tests check which targets a
 * control event reaches, in what order and with what sender. They also check what happens to
 * targets that were removed or released, and to actions the class lacks.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/ClassRegistry.h"
#include "support/StderrCapture.h"
#include "uikit/UIButton.h"
#include "uikit/UIViewController.h"

namespace {

class Receiver : public UIViewController {
public:
    void captureClicked(const std::shared_ptr<NSObject>& sender) {
        calls.push_back({"capture", sender});
    }
    void otherClicked(const std::shared_ptr<NSObject>& sender) {
        calls.push_back({"other", sender});
    }

    std::vector<std::pair<std::string, std::shared_ptr<NSObject>>> calls;
};

// Runs during static initialization, before any test, so the registry can resolve the selectors by
// name; the registered name is the one the unrecognized-selector warning prints.
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(
    runtimeClassOf<Receiver>("ControlTest.Receiver", "UIViewController")
        .addAction("captureClicked:", actionOf(&Receiver::captureClicked))
        .addAction("otherClicked:", actionOf(&Receiver::otherClicked)));

TEST(ControlTest, ATapReachesTheTargetWithTheButtonAsSender) {
    auto receiver = std::make_shared<Receiver>();
    auto button = UIButton::create();
    button->addTarget(receiver, "captureClicked:", UIControlEvents::touchUpInside);
    button->addTarget(receiver, "otherClicked:", UIControlEvents::touchUpInside);
    // This action is tied to touchDown, so the touchUpInside event below does not send it; that is
    // why exactly two calls arrive.
    button->addTarget(receiver, "otherClicked:", UIControlEvents::touchDown);

    button->sendActionsForControlEvents(UIControlEvents::touchUpInside);
    ASSERT_EQ(receiver->calls.size(), 2u);
    EXPECT_EQ(receiver->calls[0].first, "capture");
    EXPECT_EQ(receiver->calls[0].second, button);
    EXPECT_EQ(receiver->calls[1].first, "other");
    // Actions come back in the order they were added, and only those for the given event.
    EXPECT_EQ(button->actionsForTarget(*receiver, UIControlEvents::touchUpInside),
              (std::vector<std::string>{"captureClicked:", "otherClicked:"}));
}

TEST(ControlTest, RemovedAndGoneTargetsReceiveNothing) {
    auto receiver = std::make_shared<Receiver>();
    auto gone = std::make_shared<Receiver>();
    auto button = UIButton::create();
    button->addTarget(receiver, "captureClicked:", UIControlEvents::touchUpInside);
    button->addTarget(gone, "captureClicked:", UIControlEvents::touchUpInside);
    std::weak_ptr<Receiver> released = gone;
    gone.reset();
    EXPECT_TRUE(released.expired());  // the control holds its targets weakly

    button->removeTarget(receiver.get(), "captureClicked:", UIControlEvents::touchUpInside);
    button->sendActionsForControlEvents(UIControlEvents::touchUpInside);
    // Neither the removed target nor the released one is called.
    EXPECT_TRUE(receiver->calls.empty());
}

TEST(ControlTest, AnActionTheTargetsClassLacksIsSkippedWithAWarning) {
    auto receiver = std::make_shared<Receiver>();
    auto button = UIButton::create();
    // Added before the valid action, to show that the missing one is skipped without stopping the
    // rest.
    button->addTarget(receiver, "missing:", UIControlEvents::touchUpInside);
    button->addTarget(receiver, "captureClicked:", UIControlEvents::touchUpInside);

    StderrCapture err;
    button->sendActionsForControlEvents(UIControlEvents::touchUpInside);
    EXPECT_EQ(err.text(),
              "Warning: unrecognized selector missing: sent to ControlTest.Receiver; the action is "
              "skipped\n");
    ASSERT_EQ(receiver->calls.size(), 1u);
    EXPECT_EQ(receiver->calls[0].first, "capture");
}

}  // namespace
