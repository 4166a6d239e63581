#pragma once

#include <memory>

#include "coregraphics/CGFloat.h"
#include "uikit/NSLayoutAttribute.h"

class NSLayoutConstraint;
class UIView;

// Main thread.
// One edge, centre or dimension of a view, from which constraints are made. It refers to its
// view weakly. Anchors of different axes (an x-axis anchor with a y-axis one, a position with a
// dimension) cannot be tied: that is a programming error that stops the program.
class NSLayoutAnchor {
public:
    NSLayoutAnchor(std::weak_ptr<UIView> view, NSLayoutAttribute attribute)
        : view_(std::move(view)), attribute_(attribute) {}

    std::shared_ptr<UIView> view() const { return view_.lock(); }
    NSLayoutAttribute attribute() const { return attribute_; }

    // this = other + constant; the constraint is made inactive.
    std::shared_ptr<NSLayoutConstraint> constraintEqualToAnchor(const NSLayoutAnchor& other,
                                                                CGFloat constant = 0) const;
    // Dimensions only: this = constant.
    std::shared_ptr<NSLayoutConstraint> constraintEqualToConstant(CGFloat constant) const;

private:
    std::weak_ptr<UIView> view_;
    NSLayoutAttribute attribute_;
};
