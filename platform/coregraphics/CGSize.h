#pragma once

#include "coregraphics/CGFloat.h"

// Any thread (a value).
// A width and a height; either may be negative as stored.
struct CGSize {
    CGFloat width = 0;
    CGFloat height = 0;

    bool operator==(const CGSize&) const = default;
};

inline constexpr CGSize CGSizeZero{};

inline constexpr CGSize CGSizeMake(CGFloat width, CGFloat height) { return CGSize{width, height}; }
