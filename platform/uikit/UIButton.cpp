/*
 * Registers UIButton with the class registry under parent UIControl, and sizes a button from the
 * text metrics of its plain, non-bold title.
 */
#include "uikit/UIButton.h"

#include "foundation/ClassRegistry.h"
#include "uikit/TextMetrics.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIButton>("UIButton", "UIControl"));

// Room around the title inside the button.
constexpr CGFloat kHorizontalPadding = 8;
constexpr CGFloat kVerticalPadding = 7;

}  // namespace

std::shared_ptr<UIButton> UIButton::create(CGRect frame) {
    return std::make_shared<UIButton>(frame);
}

CGSize UIButton::intrinsicContentSize() const {
    TextMetrics metrics(fontSize_, false);
    // Title width plus 8 on each side, by line height plus 7 above and below: a title 40 wide
    // gives a button 56 wide and 14 taller than one line.
    return CGSizeMake(metrics.widthOf(title_) + 2 * kHorizontalPadding,
                      metrics.lineHeight() + 2 * kVerticalPadding);
}
