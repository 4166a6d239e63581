#pragma once

#include <cmath>

#include "coregraphics/CGPoint.h"
#include "coregraphics/CGSize.h"

// Any thread (a value).
// A rectangle: an origin and a size. The size may be stored negative, in which case the
// rectangle reaches from the origin towards smaller coordinates; the functions below measure the
// standardized rectangle (the same area with a size that is never negative).
struct CGRect {
    CGPoint origin;
    CGSize size;

    bool operator==(const CGRect&) const = default;
};

inline constexpr CGRect CGRectZero{};

inline constexpr CGRect CGRectMake(CGFloat x, CGFloat y, CGFloat width, CGFloat height) {
    return CGRect{CGPoint{x, y}, CGSize{width, height}};
}

// The same area with a width and height that are not negative. NaN stays NaN.
inline CGRect CGRectStandardize(CGRect rect) {
    if (rect.size.width < 0) {
        rect.origin.x += rect.size.width;
        rect.size.width = -rect.size.width;
    }
    if (rect.size.height < 0) {
        rect.origin.y += rect.size.height;
        rect.size.height = -rect.size.height;
    }
    return rect;
}

// The standardized width and height: never negative; NaN when the stored value is NaN.
inline CGFloat CGRectGetWidth(CGRect rect) { return std::fabs(rect.size.width); }
inline CGFloat CGRectGetHeight(CGRect rect) { return std::fabs(rect.size.height); }

// Edges of the standardized rectangle.
inline CGFloat CGRectGetMinX(CGRect rect) { return CGRectStandardize(rect).origin.x; }
inline CGFloat CGRectGetMinY(CGRect rect) { return CGRectStandardize(rect).origin.y; }
inline CGFloat CGRectGetMaxX(CGRect rect) { return CGRectGetMinX(rect) + CGRectGetWidth(rect); }
inline CGFloat CGRectGetMaxY(CGRect rect) { return CGRectGetMinY(rect) + CGRectGetHeight(rect); }

// True when the rectangle covers no area: a width or height of zero, or one that is NaN.
inline bool CGRectIsEmpty(CGRect rect) { return !(CGRectGetWidth(rect) > 0 && CGRectGetHeight(rect) > 0); }
