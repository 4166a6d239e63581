#pragma once

#include <memory>

#include "uikit/UIImage.h"
#include "uikit/UIView.h"
#include "uikit/UIViewContentMode.h"

// Main thread.
// A view that shows an image, laid out in its bounds by its content mode (scale to fill by
// default). Its intrinsic content size is its image's size in points (none without an image).
class UIImageView : public UIView {
public:
    static std::shared_ptr<UIImageView> create(CGRect frame = CGRectZero);
    using UIView::UIView;

    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    UIViewContentMode contentMode() const { return contentMode_; }
    void setContentMode(UIViewContentMode mode) { contentMode_ = mode; }

    CGSize intrinsicContentSize() const override;

private:
    std::shared_ptr<UIImage> image_;
    UIViewContentMode contentMode_ = UIViewContentMode::scaleToFill;
};
