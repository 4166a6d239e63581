/*
 * Registers UILabel in the class registry under parent UIView and measures its text with
 * TextMetrics.
 */
#include "uikit/UILabel.h"

#include "foundation/ClassRegistry.h"
#include "uikit/TextMetrics.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UILabel>("UILabel", "UIView"));

}  // namespace

std::shared_ptr<UILabel> UILabel::create(CGRect frame) {
    return std::make_shared<UILabel>(frame);
}

CGSize UILabel::intrinsicContentSize() const {
    return sizeThatFits(CGSizeZero);
}

CGSize UILabel::sizeThatFits(CGSize size) const {
    // Only the width of `size` reaches the metrics and its height is ignored; intrinsicContentSize
    // passes a zero width.
    return TextMetrics(fontSize_, bold_).sizeOf(text_, size.width, numberOfLines_);
}
