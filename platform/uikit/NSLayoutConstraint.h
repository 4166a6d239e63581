#pragma once

#include <memory>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "uikit/NSLayoutAttribute.h"

class UIView;

// Main thread.
// An equality between two anchors, firstItem.firstAttribute = secondItem.secondAttribute +
// constant, or between a dimension and a constant (no second item). It refers to its views
// weakly. An active constraint is held by the views it ties (each reports it in constraints())
// and takes part in their layout.
class NSLayoutConstraint : public std::enable_shared_from_this<NSLayoutConstraint> {
public:
    NSLayoutConstraint(std::weak_ptr<UIView> firstItem, NSLayoutAttribute firstAttribute,
                       std::weak_ptr<UIView> secondItem, NSLayoutAttribute secondAttribute, CGFloat constant);

    static void activateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);
    static void deactivateConstraints(const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints);

    std::shared_ptr<UIView> firstItem() const { return firstItem_.lock(); }
    NSLayoutAttribute firstAttribute() const { return firstAttribute_; }
    // None for a constant dimension.
    std::shared_ptr<UIView> secondItem() const { return secondItem_.lock(); }
    NSLayoutAttribute secondAttribute() const { return secondAttribute_; }
    CGFloat constant() const { return constant_; }
    void setConstant(CGFloat constant) { constant_ = constant; }
    bool isActive() const { return active_; }
    void setActive(bool active);

private:
    std::weak_ptr<UIView> firstItem_;
    NSLayoutAttribute firstAttribute_;
    std::weak_ptr<UIView> secondItem_;
    NSLayoutAttribute secondAttribute_;
    CGFloat constant_;
    bool active_ = false;
};
