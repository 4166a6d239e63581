/*
 * Keeps a control's target-action entries and dispatches them through the class registry:
 * addTarget appends, removeTarget and actionsForTarget filter the list, and
 * sendActionsForControlEvents walks a snapshot of it, looking up each selector in the target's
 * runtime class.
 */
#include "uikit/UIControl.h"

#include <algorithm>

#include "foundation/ClassRegistry.h"
#include "foundation/Warning.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIControl>("UIControl", "UIView"));

// True when the two event masks share any bit, so an entry registered for several events matches a
// send of any one of them.
bool matches(UIControlEvents registered, UIControlEvents sent) {
    return (static_cast<unsigned>(registered) & static_cast<unsigned>(sent)) != 0;
}

}  // namespace

void UIControl::addTarget(const std::shared_ptr<NSObject>& target, std::string action,
                          UIControlEvents event) {
    // A null target or an empty selector is ignored, with no warning.
    if (!target || action.empty()) {
        return;
    }
    // A duplicate needs the same live target, selector and exact event; an entry whose target has
    // gone never counts as the same.
    bool known = std::any_of(entries_.begin(), entries_.end(), [&](const Entry& entry) {
        return entry.target.lock() == target && entry.action == action && entry.event == event;
    });
    if (!known) {
        entries_.push_back(Entry{target, std::move(action), event});
    }
}

void UIControl::removeTarget(const NSObject* target, const std::string& action,
                             UIControlEvents event) {
    // No target: every target; no action: every action.
    std::erase_if(entries_, [&](const Entry& entry) {
        // A gone target locks to null: with a null `target` argument such entries are removed too,
        // otherwise they stay.
        auto entryTarget = entry.target.lock();
        return (target == nullptr || entryTarget.get() == target) &&
               (action.empty() || entry.action == action) && matches(entry.event, event);
    });
}

std::vector<std::string> UIControl::actionsForTarget(const NSObject& target,
                                                     UIControlEvents event) const {
    std::vector<std::string> actions;
    for (const Entry& entry : entries_) {
        // Entries whose target has gone lock to null and so never match.
        if (entry.target.lock().get() == &target && matches(entry.event, event)) {
            actions.push_back(entry.action);
        }
    }
    return actions;
}

void UIControl::sendActionsForControlEvents(UIControlEvents event) {
    // Keeps the control alive for the whole walk; the control must already be owned by a
    // shared_ptr.
    auto sender = shared_from_this();
    // A copy: an action may add or remove targets.
    const std::vector<Entry> entries = entries_;
    // Actions added during this walk wait for the next send; removed entries are still called here
    // if their target is alive.
    for (const Entry& entry : entries) {
        auto target = entry.target.lock();
        if (!target || !matches(entry.event, event)) {
            continue;
        }
        const RuntimeClass* targetClass = ClassRegistry::shared().classOf(*target);
        const RuntimeClass::Action* action =
            targetClass ? targetClass->action(entry.action) : nullptr;
        if (action == nullptr) {
            printWarning("Warning: unrecognized selector " + entry.action + " sent to " +
                         target->className() + "; the action is skipped");
            continue;
        }
        action->invoke(*target, sender);
    }
}
