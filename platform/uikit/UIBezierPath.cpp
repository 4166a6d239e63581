/*
 * Records each drawing step as a path element in order; paths already handed out never change with
 * later steps.
 */
#include "uikit/UIBezierPath.h"

void UIBezierPath::moveToPoint(CGPoint point) { elements_.push_back({::CGPath::ElementType::moveToPoint, point}); }

void UIBezierPath::addLineToPoint(CGPoint point) {
    elements_.push_back({::CGPath::ElementType::addLineToPoint, point});
}

// A close has no point of its own, so zero is stored in its place.
void UIBezierPath::closePath() { elements_.push_back({::CGPath::ElementType::closeSubpath, CGPointZero}); }

CGPathRef UIBezierPath::CGPath() const { return std::make_shared<const ::CGPath>(elements_); }
