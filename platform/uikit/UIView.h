#pragma once

#include <memory>
#include <string>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGRect.h"
#include "coregraphics/CGSize.h"
#include "foundation/NSObject.h"
#include "uikit/NSLayoutAnchor.h"

class CALayer;
class NSLayoutConstraint;
class UIColor;
class UIWindow;

// The width or height of an intrinsic content size that the view does not have.
inline constexpr CGFloat UIViewNoIntrinsicMetric = -1;

// Main thread.
// A rectangle on screen in a tree of views: its frame in the superview's coordinates, its
// subviews in order (the last in front), a backing layer that mirrors its frame, alpha and
// background colour, and layout anchors for constraints. Always owned by a std::shared_ptr;
// a view owns its subviews and refers to its superview weakly. The layer's sublayers are only
// the layers added to it (a shape layer, say); subviews' layers are not among them.
class UIView : public NSObject {
public:
    // init(): a zero frame.
    static std::shared_ptr<UIView> create();
    // init(frame:)
    static std::shared_ptr<UIView> create(CGRect frame);

    UIView();
    explicit UIView(CGRect frame);
    ~UIView() override;

    CGRect frame() const;
    void setFrame(CGRect frame);
    // Origin zero, the frame's size.
    CGRect bounds() const;

    const std::vector<std::shared_ptr<UIView>>& subviews() const { return subviews_; }
    std::shared_ptr<UIView> superview() const { return superview_.lock(); }
    // The window at the root of this view's tree, if any.
    std::shared_ptr<UIWindow> window() const;
    // Puts `view` in front of the existing subviews, moving it from its old superview.
    void addSubview(const std::shared_ptr<UIView>& view);
    // Puts `view` just behind `sibling`, one of this view's subviews (in front of all when it
    // is not one), moving it from its old superview.
    void insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const UIView& sibling);
    void removeFromSuperview();
    // Whether `view` is this view or lies below it.
    bool isDescendantOfView(const UIView& view) const;

    CGFloat alpha() const;
    void setAlpha(CGFloat alpha);
    const std::shared_ptr<UIColor>& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(std::shared_ptr<UIColor> color);
    bool isHidden() const;
    void setHidden(bool hidden);
    const std::shared_ptr<CALayer>& layer() const { return layer_; }
    // What tests and the simulator use to find the view (a button's or a label's, say).
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string identifier) {
        accessibilityIdentifier_ = std::move(identifier);
    }

    // Constraints: true (the default) keeps the frame as set; false lets constraints place it.
    bool translatesAutoresizingMaskIntoConstraints() const { return translatesAutoresizingMask_; }
    void setTranslatesAutoresizingMaskIntoConstraints(bool translates) {
        translatesAutoresizingMask_ = translates;
    }
    NSLayoutAnchor leadingAnchor();
    NSLayoutAnchor trailingAnchor();
    NSLayoutAnchor topAnchor();
    NSLayoutAnchor bottomAnchor();
    NSLayoutAnchor centerXAnchor();
    NSLayoutAnchor centerYAnchor();
    NSLayoutAnchor widthAnchor();
    NSLayoutAnchor heightAnchor();
    // The active constraints that involve this view.
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints() const {
        return constraints_;
    }
    // The size the content wants, UIViewNoIntrinsicMetric where it has no preference.
    virtual CGSize intrinsicContentSize() const;

    // Resolves the active constraints of the tree below (and including) this view's root and
    // sets the frames of the views they place. A layout it cannot resolve (contradictory or
    // underdetermined) writes one warning line to standard error and keeps the frames.
    void layoutIfNeeded();

private:
    friend class NSLayoutConstraint;
    // The view at the top of this view's tree: this view when it has no superview.
    std::shared_ptr<UIView> root() const;
    // Puts `view` just behind `below`, or in front of all when `below` is none or no subview.
    void insertSubview(const std::shared_ptr<UIView>& view, const UIView* below);
    void addConstraintReference(const std::shared_ptr<NSLayoutConstraint>& constraint);
    void removeConstraintReference(const NSLayoutConstraint& constraint);

    std::shared_ptr<CALayer> layer_;
    std::shared_ptr<UIColor> backgroundColor_;
    std::vector<std::shared_ptr<UIView>> subviews_;
    std::weak_ptr<UIView> superview_;
    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints_;
    std::string accessibilityIdentifier_;
    CGFloat alpha_ = 1;
    bool translatesAutoresizingMask_ = true;
};
