/*
 * Stores both sides of the equation by weak reference and manages activation. Activating hands a
 * shared reference to each tied view; deactivating asks each view to drop it.
 */
#include "uikit/NSLayoutConstraint.h"

#include "uikit/UIView.h"

NSLayoutConstraint::NSLayoutConstraint(std::weak_ptr<UIView> firstItem,
                                       NSLayoutAttribute firstAttribute,
                                       std::weak_ptr<UIView> secondItem,
                                       NSLayoutAttribute secondAttribute, CGFloat constant)
    : firstItem_(std::move(firstItem)),
      firstAttribute_(firstAttribute),
      secondItem_(std::move(secondItem)),
      secondAttribute_(secondAttribute),
      constant_(constant) {}

void NSLayoutConstraint::activateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        // Null entries are skipped rather than ending the batch.
        if (constraint) {
            constraint->setActive(true);
        }
    }
}

void NSLayoutConstraint::deactivateConstraints(
    const std::vector<std::shared_ptr<NSLayoutConstraint>>& constraints) {
    for (const auto& constraint : constraints) {
        if (constraint) {
            constraint->setActive(false);
        }
    }
}

void NSLayoutConstraint::setActive(bool active) {
    // Setting the current state again does nothing, so no view is asked to add or remove the
    // reference a second time.
    if (active == active_) {
        return;
    }
    // The constraint must already be owned by a std::shared_ptr, as NSLayoutAnchor's factories
    // make it; otherwise shared_from_this throws std::bad_weak_ptr.
    auto keep = shared_from_this();  // the views may hold the last references
    active_ = active;
    // The views hold an active constraint; it refers to them weakly.
    for (const auto& item : {firstItem(), secondItem()}) {
        // Skips a view that has gone, and the absent second item of a constant dimension.
        if (!item) {
            continue;
        }
        if (active) {
            item->addConstraintReference(shared_from_this());
        } else {
            item->removeConstraintReference(*this);
        }
    }
}
