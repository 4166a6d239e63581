#pragma once

#include <memory>

#include "coregraphics/CGPoint.h"
#include "foundation/NSObject.h"

// Any thread (immutable once made).
// A point wrapped in an object, so that points can travel in lists of objects.
class NSValue : public NSObject {
public:
    static std::shared_ptr<NSValue> valueWithCGPoint(CGPoint point) {
        return std::make_shared<NSValue>(point);
    }

    explicit NSValue(CGPoint point) : point_(point) {}

    CGPoint CGPointValue() const { return point_; }

private:
    CGPoint point_;
};
