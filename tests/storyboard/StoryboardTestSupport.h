#pragma once

#include <memory>
#include <vector>

#include "foundation/NSObject.h"
#include "uikit/UIImageView.h"
#include "uikit/UIViewController.h"

// Main thread.
// A scene controller for the tests, known to the object runtime as "StoryTestController": a weak
// outlet `panel` (UIView), a strong outlet `picture` (UIImageView) and the action "okPressed:".
class StoryTestController : public UIViewController {
public:
    explicit StoryTestController(const NSCoder& coder) : UIViewController(coder) {}

    void setPanel(const std::shared_ptr<UIView>& panel) { panel_ = panel; }
    void setPicture(const std::shared_ptr<UIImageView>& picture) { picture_ = picture; }
    void okPressed(const std::shared_ptr<NSObject>& sender) { senders.push_back(sender); }

    std::weak_ptr<UIView> panel_;
    std::shared_ptr<UIImageView> picture_;
    std::vector<std::weak_ptr<NSObject>> senders;
};

// Main thread.
// A controller known under a module-qualified name, "Tests.ModuleController".
class ModuleController : public UIViewController {
public:
    explicit ModuleController(const NSCoder& coder) : UIViewController(coder) {}
};
