#pragma once

#include <memory>
#include <vector>

#include "coregraphics/CGPoint.h"

// Any thread (immutable once made).
// A path as a list of elements: move to a point, add a line to a point, close the subpath.
class CGPath {
public:
    enum class ElementType { moveToPoint, addLineToPoint, closeSubpath };
    struct Element {
        ElementType type;
        CGPoint point;  // zero for closeSubpath
    };

    CGPath() = default;
    explicit CGPath(std::vector<Element> elements) : elements_(std::move(elements)) {}

    const std::vector<Element>& elements() const { return elements_; }

private:
    std::vector<Element> elements_;
};

using CGPathRef = std::shared_ptr<const CGPath>;
