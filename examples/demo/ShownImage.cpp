/*
 * Searches the view tree depth first, each view before its subviews in order, for an image view
 * whose image has a CGImage.
 */
#include "ShownImage.h"

#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIView.h"

std::shared_ptr<UIImage> ShownImage::in(const std::shared_ptr<UIView>& view) {
    // An image with no CGImage counts as showing nothing.
    if (const auto imageView = std::dynamic_pointer_cast<UIImageView>(view);
        imageView && imageView->image() && imageView->image()->CGImage()) {
        return imageView->image();
    }
    for (const auto& subview : view->subviews()) {
        if (auto image = in(subview)) {
            return image;
        }
    }
    return nullptr;
}
