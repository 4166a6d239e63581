/*
 * Holds one CGColor reference behind a set of named factory colours; with no setter, a colour
 * keeps the CGColor it was made with.
 */
#pragma once

#include <memory>

#include "coregraphics/CGColor.h"
#include "coregraphics/CGFloat.h"
#include "foundation/NSObject.h"

// Any thread (immutable once made).
// A colour for views: red, green, blue and alpha from 0 to 1.
class UIColor : public NSObject {
public:
    // The components go to CGColor::create as given; nothing here clamps them to 0 through 1.
    static std::shared_ptr<UIColor> colorWithRed(CGFloat red, CGFloat green, CGFloat blue, CGFloat alpha);
    static std::shared_ptr<UIColor> whiteColor();
    static std::shared_ptr<UIColor> blackColor();
    static std::shared_ptr<UIColor> clearColor();
    static std::shared_ptr<UIColor> redColor();
    static std::shared_ptr<UIColor> greenColor();
    static std::shared_ptr<UIColor> blueColor();
    static std::shared_ptr<UIColor> systemBlueColor();
    static std::shared_ptr<UIColor> darkGrayColor();

    explicit UIColor(CGColorRef color) : color_(std::move(color)) {}

    // A reference into this colour, valid only while the colour lives.
    const CGColorRef& CGColor() const { return color_; }

private:
    CGColorRef color_;
};
