/*
 * Implements UIView as a tree of shared pointers: a view owns its subviews and holds its superview
 * weakly, while frame, bounds, hidden state and opacity live in the CALayer made by the
 * constructor. Every insertion goes through insertSubview, which first detaches the view from its
 * old parent; removeFromSuperview unlinks both sides. NSLayoutConstraint, a friend, records the
 * active constraints here through addConstraintReference and removeConstraintReference.
 * layoutIfNeeded always lays out the whole tree from its root.
 */
#include "uikit/UIView.h"

#include <algorithm>

#include "foundation/ClassRegistry.h"
#include "quartzcore/CALayer.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIColor.h"
#include "uikit/UIWindow.h"
#include "uikit/ViewLayout.h"

namespace {

// The registration runs during static initialization; the flag exists only to make that call
// happen.
[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIView>("UIView", "NSObject"));

}  // namespace

std::shared_ptr<UIView> UIView::create() {
    return std::make_shared<UIView>();
}

std::shared_ptr<UIView> UIView::create(CGRect frame) {
    return std::make_shared<UIView>(frame);
}

UIView::UIView() : UIView(CGRectZero) {}

UIView::UIView(CGRect frame) : layer_(CALayer::layer()) {
    layer_->setFrame(frame);
}

UIView::~UIView() {
    // The constraints this view takes part in stop holding the other views' layout.
    auto constraints = std::move(constraints_);
    for (const auto& constraint : constraints) {
        constraint->setActive(false);
    }
}

CGRect UIView::frame() const {
    return layer_->frame();
}

void UIView::setFrame(CGRect frame) {
    layer_->setFrame(frame);
}

CGRect UIView::bounds() const {
    return layer_->bounds();
}

std::shared_ptr<UIView> UIView::root() const {
    // shared_from_this needs the view to be owned by a std::shared_ptr; the casts turn the const
    // self into a mutable UIView pointer.
    auto top = std::const_pointer_cast<UIView>(
        std::static_pointer_cast<const UIView>(shared_from_this()));
    while (auto superview = top->superview()) {
        top = superview;
    }
    return top;
}

std::shared_ptr<UIWindow> UIView::window() const {
    // Null when the root is not a UIWindow, for example a view not yet added to a window.
    return std::dynamic_pointer_cast<UIWindow>(root());
}

void UIView::addSubview(const std::shared_ptr<UIView>& view) {
    insertSubview(view, nullptr);
}

void UIView::insertSubviewBelowSubview(const std::shared_ptr<UIView>& view, const UIView& sibling) {
    insertSubview(view, &sibling);
}

void UIView::insertSubview(const std::shared_ptr<UIView>& view, const UIView* below) {
    // Refusing when this view lies at or below `view` keeps the tree acyclic: a view cannot be
    // added to itself or to one of its own descendants.
    if (!view || isDescendantOfView(*view)) {
        return;
    }
    auto keep = view;  // `view` may refer to the entry that removeFromSuperview erases
    // Detaching before the search means a view already in subviews_ is moved rather than listed
    // twice.
    keep->removeFromSuperview();
    auto position = std::find_if(
        subviews_.begin(), subviews_.end(),
        [&](const std::shared_ptr<UIView>& subview) { return subview.get() == below; });
    subviews_.insert(position, keep);
    keep->superview_ = weakAs<UIView>();
}

void UIView::removeFromSuperview() {
    auto superview = superview_.lock();
    // The weak link is cleared even when the superview is already gone, so superview() then
    // returns null.
    superview_.reset();
    if (!superview) {
        return;
    }
    auto& siblings = superview->subviews_;
    auto position = std::find_if(
        siblings.begin(), siblings.end(),
        [this](const std::shared_ptr<UIView>& sibling) { return sibling.get() == this; });
    if (position != siblings.end()) {
        auto keep = std::move(*position);  // released after the list is consistent again
        siblings.erase(position);
    }
}

bool UIView::isDescendantOfView(const UIView& view) const {
    for (const UIView* current = this; current != nullptr;) {
        if (current == &view) {
            return true;
        }
        auto superview = current->superview_.lock();
        current = superview.get();
    }
    return false;
}

CGFloat UIView::alpha() const {
    return alpha_;
}

void UIView::setAlpha(CGFloat alpha) {
    alpha_ = alpha;
    // alpha_ keeps the full CGFloat value; the layer receives it narrowed to float.
    layer_->setOpacity(static_cast<float>(alpha));
}

void UIView::setBackgroundColor(std::shared_ptr<UIColor> color) {
    backgroundColor_ = std::move(color);
    // A null colour clears the layer's background with an empty CGColorRef.
    layer_->setBackgroundColor(backgroundColor_ ? backgroundColor_->CGColor() : CGColorRef());
}

bool UIView::isHidden() const {
    return layer_->isHidden();
}

void UIView::setHidden(bool hidden) {
    layer_->setHidden(hidden);
}

NSLayoutAnchor UIView::leadingAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::leading};
}
NSLayoutAnchor UIView::trailingAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::trailing};
}
NSLayoutAnchor UIView::topAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::top};
}
NSLayoutAnchor UIView::bottomAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::bottom};
}
NSLayoutAnchor UIView::centerXAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::centerX};
}
NSLayoutAnchor UIView::centerYAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::centerY};
}
NSLayoutAnchor UIView::widthAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::width};
}
NSLayoutAnchor UIView::heightAnchor() {
    return {weakAs<UIView>(), NSLayoutAttribute::height};
}

CGSize UIView::intrinsicContentSize() const {
    return CGSizeMake(UIViewNoIntrinsicMetric, UIViewNoIntrinsicMetric);
}

void UIView::layoutIfNeeded() {
    ViewLayout(*root()).apply();
}

void UIView::addConstraintReference(const std::shared_ptr<NSLayoutConstraint>& constraint) {
    // A constraint already listed is not added again, so each appears at most once.
    if (std::find(constraints_.begin(), constraints_.end(), constraint) == constraints_.end()) {
        constraints_.push_back(constraint);
    }
}

void UIView::removeConstraintReference(const NSLayoutConstraint& constraint) {
    // Matches by address, since the caller passes a reference rather than the owning pointer.
    std::erase_if(constraints_, [&](const std::shared_ptr<NSLayoutConstraint>& c) {
        return c.get() == &constraint;
    });
}
