#pragma once

#include <memory>
#include <vector>

#include "coregraphics/CGPath.h"
#include "coregraphics/CGPoint.h"
#include "foundation/NSObject.h"

// Main thread.
// A path built step by step; CGPath() hands out an immutable copy of what it holds now.
class UIBezierPath : public NSObject {
public:
    static std::shared_ptr<UIBezierPath> bezierPath() { return std::make_shared<UIBezierPath>(); }

    void moveToPoint(CGPoint point);
    void addLineToPoint(CGPoint point);
    void closePath();
    bool isEmpty() const { return elements_.empty(); }
    CGPathRef CGPath() const;

private:
    std::vector<::CGPath::Element> elements_;
};
