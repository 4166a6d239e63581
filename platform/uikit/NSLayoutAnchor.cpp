/*
 * Builds constraints from an anchor, stopping the program on mismatched attributes before any
 * constraint exists; the returned constraints start inactive.
 */
#include "uikit/NSLayoutAnchor.h"

#include "foundation/FatalError.h"
#include "uikit/NSLayoutConstraint.h"

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualToAnchor(
    const NSLayoutAnchor& other, CGFloat constant) const {
    if (!canTie(attribute_, other.attribute_)) {
        fatalError("NSLayoutAnchor: a constraint cannot tie anchors of different axes", __FILE__,
                   __LINE__);
    }
    // Only weak references to both views pass on, so the constraint keeps neither view alive.
    return std::make_shared<NSLayoutConstraint>(view_, attribute_, other.view_, other.attribute_,
                                                constant);
}

std::shared_ptr<NSLayoutConstraint> NSLayoutAnchor::constraintEqualToConstant(
    CGFloat constant) const {
    if (!isDimension(attribute_)) {
        fatalError("NSLayoutAnchor: only a width or a height can equal a constant", __FILE__,
                   __LINE__);
    }
    // An empty weak pointer marks the constant form, so secondItem() yields none; the second
    // attribute just repeats the first.
    return std::make_shared<NSLayoutConstraint>(view_, attribute_, std::weak_ptr<UIView>(),
                                                attribute_, constant);
}
