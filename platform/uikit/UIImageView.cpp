/*
 * Registers UIImageView in the class registry under parent UIView and sizes it by its image.
 */
#include "uikit/UIImageView.h"

#include "foundation/ClassRegistry.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIImageView>("UIImageView", "UIView"));

}  // namespace

std::shared_ptr<UIImageView> UIImageView::create(CGRect frame) {
    return std::make_shared<UIImageView>(frame);
}

CGSize UIImageView::intrinsicContentSize() const {
    // The image's size already has its orientation and scale applied by UIImage::size.
    return image_ ? image_->size() : UIView::intrinsicContentSize();
}
