/*
 * Builds the named colours from fixed component values through colorWithRed, which wraps a new
 * CGColor; UIColor is registered in the class registry as an NSObject subclass.
 */
#include "uikit/UIColor.h"

#include "foundation/ClassRegistry.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIColor>("UIColor", "NSObject"));

}  // namespace

std::shared_ptr<UIColor> UIColor::colorWithRed(CGFloat red, CGFloat green, CGFloat blue,
                                               CGFloat alpha) {
    // Every call, the named colours included, makes a new object, so two equal colours are never
    // the same pointer.
    return std::make_shared<UIColor>(CGColor::create(red, green, blue, alpha));
}

std::shared_ptr<UIColor> UIColor::whiteColor() {
    return colorWithRed(1, 1, 1, 1);
}
std::shared_ptr<UIColor> UIColor::blackColor() {
    return colorWithRed(0, 0, 0, 1);
}
std::shared_ptr<UIColor> UIColor::clearColor() {
    // Black with alpha zero, so fully transparent.
    return colorWithRed(0, 0, 0, 0);
}
std::shared_ptr<UIColor> UIColor::redColor() {
    return colorWithRed(1, 0, 0, 1);
}
std::shared_ptr<UIColor> UIColor::greenColor() {
    return colorWithRed(0, 1, 0, 1);
}
std::shared_ptr<UIColor> UIColor::blueColor() {
    return colorWithRed(0, 0, 1, 1);
}
std::shared_ptr<UIColor> UIColor::systemBlueColor() {
    return colorWithRed(0, 122.0 / 255, 1, 1);
}
std::shared_ptr<UIColor> UIColor::darkGrayColor() {
    // Each channel one third, alpha opaque.
    return colorWithRed(1.0 / 3, 1.0 / 3, 1.0 / 3, 1);
}
