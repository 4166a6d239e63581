#pragma once

#include <array>
#include <memory>

#include "coregraphics/CGFloat.h"

// Any thread (immutable once made).
// A colour: red, green, blue and alpha components, each from 0 to 1 as given (not clamped).
class CGColor {
public:
    static std::shared_ptr<const CGColor> create(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) {
        return std::make_shared<const CGColor>(red, green, blue, alpha);
    }

    CGColor(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha) : components_{red, green, blue, alpha} {}

    CGFloat red() const { return components_[0]; }
    CGFloat green() const { return components_[1]; }
    CGFloat blue() const { return components_[2]; }
    CGFloat alpha() const { return components_[3]; }
    // Red, green, blue, alpha.
    const std::array<CGFloat, 4>& components() const { return components_; }

    bool operator==(const CGColor&) const = default;

private:
    std::array<CGFloat, 4> components_;
};

using CGColorRef = std::shared_ptr<const CGColor>;
