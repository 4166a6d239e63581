#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uikit/UIControlEvents.h"
#include "uikit/UIView.h"

// Main thread.
// A view that sends actions to targets: each (target, selector, event) entry holds its target
// weakly; sending an event calls, in the order added, the action registered under the selector
// for the target's class in the object runtime, with the control as sender. A target that has
// gone, or whose class has no such action, is skipped (the latter with one warning line on
// standard error).
class UIControl : public UIView {
public:
    using UIView::UIView;

    void addTarget(const std::shared_ptr<NSObject>& target, std::string action, UIControlEvents event);
    void removeTarget(const NSObject* target, const std::string& action, UIControlEvents event);
    // The selectors registered for `target` and the event.
    std::vector<std::string> actionsForTarget(const NSObject& target, UIControlEvents event) const;
    void sendActionsForControlEvents(UIControlEvents event);

    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }

private:
    struct Entry {
        std::weak_ptr<NSObject> target;
        std::string action;
        UIControlEvents event;
    };
    std::vector<Entry> entries_;
    bool enabled_ = true;
};
