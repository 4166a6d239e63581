/*
 * Builds the host's screen in viewDidLoad from fixed frames: a bold title, a status label under it
 * and an image view filling the rest. showPhoto later fills in the status and the image.
 */
#include "HostViewController.h"

#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIView.h"

namespace {

constexpr CGFloat kMargin = 24;
constexpr CGFloat kTop = 72;  // below the status bar

std::shared_ptr<UILabel> makeLabel(CGRect frame, std::string text, CGFloat fontSize, bool bold) {
    auto label = UILabel::create(frame);
    label->setText(std::move(text));
    label->setFontSize(fontSize);
    label->setBold(bold);
    label->setTextAlignment(UILabel::Alignment::center);
    label->setNumberOfLines(0);
    return label;
}

}  // namespace

void HostViewController::viewDidLoad() {
    const auto& root = view();
    const CGRect bounds = root->bounds();
    // The view's width less a margin on each side.
    const CGFloat width = bounds.size.width - 2 * kMargin;
    root->setBackgroundColor(UIColor::colorWithRed(0.95, 0.95, 0.97, 1));

    root->addSubview(makeLabel(CGRectMake(kMargin, kTop, width, 40), "Quorel demo", 28, true));
    status_ = makeLabel(CGRectMake(kMargin, kTop + 48, width, 48), "Taking a photo of your face...", 17, false);
    status_->setTextColor(UIColor::darkGrayColor());
    root->addSubview(status_);

    // Height is what remains below kTop + 120, less two margins at the bottom: an 844-point-tall
    // view gives 844 - 72 - 120 - 48 = 604 points.
    photoView_ = UIImageView::create(
        CGRectMake(kMargin, kTop + 120, width, bounds.size.height - kTop - 120 - 2 * kMargin));
    photoView_->setContentMode(UIViewContentMode::scaleAspectFit);
    root->addSubview(photoView_);
}

void HostViewController::showPhoto(const std::shared_ptr<UIImage>& photo, const std::string& caption) {
    // Calling view() loads the view first if need be, which runs viewDidLoad, so status_ and
    // photoView_ exist before they are used.
    view();
    status_->setText(caption);
    photoView_->setImage(photo);
}
