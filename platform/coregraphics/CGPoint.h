#pragma once

#include "coregraphics/CGFloat.h"

// Any thread (a value).
// A location in a two-dimensional coordinate system.
struct CGPoint {
    CGFloat x = 0;
    CGFloat y = 0;

    bool operator==(const CGPoint&) const = default;
};

inline constexpr CGPoint CGPointZero{};

inline constexpr CGPoint CGPointMake(CGFloat x, CGFloat y) { return CGPoint{x, y}; }
