#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "uikit/UIAlertAction.h"
#include "uikit/UIAlertControllerStyle.h"
#include "uikit/UIViewController.h"

class SimulatedScreen;

// Main thread.
// A view controller that shows a title, a message and buttons (its actions) over the screen,
// leaving the presenter on screen beneath it. A tap on an action dismisses the alert, then
// calls the action's handler.
class UIAlertController : public UIViewController {
public:
    static std::shared_ptr<UIAlertController> alertControllerWithTitle(std::optional<std::string> title,
                                                                       std::optional<std::string> message,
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

    std::optional<std::string> title_;
    std::optional<std::string> message_;
    UIAlertControllerStyle preferredStyle_;
    std::vector<std::shared_ptr<UIAlertAction>> actions_;
};
