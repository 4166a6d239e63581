#pragma once

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "uikit/UIAlertAction.h"
#include "uikit/UIAlertControllerStyle.h"
#include "uikit/UIViewController.h"

class SimulatedScreen;
class UIButton;

// Main thread.
// A view controller that shows a title, a message and buttons (its actions) over the screen,
// leaving the presenter on screen beneath it (it is presented over full screen). Its view is a
// dimming view filling the screen with the card in the middle (at the bottom for an action
// sheet): the title in bold, the message, then one button per action, titled as the action. A
// tap on an action's button dismisses the alert, then calls the action's handler once the
// dismissal has finished.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(
        std::optional<std::string> title, std::optional<std::string> message,
        UIAlertControllerStyle preferredStyle);
    UIAlertController(std::optional<std::string> title, std::optional<std::string> message,
                      UIAlertControllerStyle preferredStyle);

    const std::optional<std::string>& title() const { return title_; }
    const std::optional<std::string>& message() const { return message_; }
    UIAlertControllerStyle preferredStyle() const { return preferredStyle_; }
    void addAction(const std::shared_ptr<UIAlertAction>& action) { actions_.push_back(action); }
    const std::vector<std::shared_ptr<UIAlertAction>>& actions() const { return actions_; }

    void loadView() override;

private:
    friend class SimulatedScreen;
    // What a tap on the action's button does: dismiss, then call the handler.
    void tapAction(const std::shared_ptr<UIAlertAction>& action);
    // The action of its buttons: the tapped button's action.
    void actionButtonTapped(const std::shared_ptr<NSObject>& sender);
    // The card's buttons with their actions, once the view is loaded.
    std::vector<std::pair<std::weak_ptr<UIButton>, std::shared_ptr<UIAlertAction>>> buttons_;
    static const bool registered_;

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    UIAlertControllerStyle preferredStyle_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
};
