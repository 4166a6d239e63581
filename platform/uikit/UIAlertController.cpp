/*
 * Builds an alert card from the title, message and actions, and wires each button to
 * actionButtonTapped: through the registered selector. loadView lays the card out from top to
 * bottom with a running y, and buttons_ pairs each button with its action so a tap can be mapped
 * back. A tap dismisses the alert and then runs the action's handler. Action sheets sit near the
 * bottom of the screen and alerts are centred.
 */
#include "uikit/UIAlertController.h"

#include <algorithm>

#include "foundation/ClassRegistry.h"
#include "quartzcore/CALayer.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"

// The buttons reach the alert through the object runtime, like any control's target.
const bool UIAlertController::registered_ = ClassRegistry::shared().registerClass(
    runtimeClassOf<UIAlertController>("UIAlertController", "UIViewController")
        .addAction("actionButtonTapped:", actionOf(&UIAlertController::actionButtonTapped)));

namespace {

// The card as the platform draws it, in points.
constexpr CGFloat kCardWidth = 270;
constexpr CGFloat kCardCornerRadius = 14;
constexpr CGFloat kPadding = 16;
// Also used as the margin below the text, so the text block has 20 points above and below it.
constexpr CGFloat kTitleTop = 20;
constexpr CGFloat kMessageGap = 4;
constexpr CGFloat kButtonHeight = 44;
constexpr CGFloat kSeparator = 0.5;
constexpr CGFloat kActionSheetBottomMargin = 10;
constexpr CGFloat kTitleFontSize = 17;
constexpr CGFloat kMessageFontSize = 13;

std::shared_ptr<UIColor> separatorColor() {
    return UIColor::colorWithRed(0.24, 0.24, 0.26, 0.29);
}

std::shared_ptr<UILabel> makeLabel(const std::string& text, CGFloat fontSize, bool bold,
                                   CGFloat top) {
    auto label = UILabel::create();
    label->setText(text);
    label->setFontSize(fontSize);
    label->setBold(bold);
    label->setNumberOfLines(0);
    label->setTextAlignment(UILabel::Alignment::center);
    // Labels are measured at the card's inner width, 270 - 2 * 16 = 238 points, and their height
    // is whatever sizeThatFits returns for that width.
    CGFloat width = kCardWidth - 2 * kPadding;
    label->setFrame(
        CGRectMake(kPadding, top, width, label->sizeThatFits(CGSizeMake(width, 0)).height));
    return label;
}

std::shared_ptr<UIView> makeSeparator(CGRect frame) {
    auto separator = UIView::create(frame);
    separator->setBackgroundColor(separatorColor());
    return separator;
}

}  // namespace

std::shared_ptr<UIAlertController> UIAlertController::alertControllerWithTitle(
    std::optional<std::string> title, std::optional<std::string> message,
    UIAlertControllerStyle preferredStyle) {
    return std::make_shared<UIAlertController>(std::move(title), std::move(message),
                                               preferredStyle);
}

UIAlertController::UIAlertController(std::optional<std::string> title,
                                     std::optional<std::string> message,
                                     UIAlertControllerStyle preferredStyle)
    : title_(std::move(title)), message_(std::move(message)), preferredStyle_(preferredStyle) {
    // The dimming view built in loadView covers the whole screen.
    setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
}

void UIAlertController::loadView() {
    // The root view is the screen-sized dimming view, and the card is placed inside it.
    auto dimming = UIView::create(UIScreen::mainScreen()->bounds());
    dimming->setBackgroundColor(UIColor::colorWithRed(0, 0, 0, 0.2));

    auto card = UIView::create();
    card->setBackgroundColor(UIColor::colorWithRed(0.97, 0.97, 0.97, 1));
    card->layer()->setCornerRadius(kCardCornerRadius);
    // Masking clips the square-edged separators and buttons to the card's rounded corners.
    card->layer()->setMasksToBounds(true);

    CGFloat y = kTitleTop;
    // An absent or empty title or message adds neither a label nor a gap.
    if (title_ && !title_->empty()) {
        auto label = makeLabel(*title_, kTitleFontSize, true, y);
        y = label->frame().origin.y + label->frame().size.height;
        card->addSubview(label);
    }
    if (message_ && !message_->empty()) {
        auto label = makeLabel(*message_, kMessageFontSize, false, y + kMessageGap);
        y = label->frame().origin.y + label->frame().size.height;
        card->addSubview(label);
    }
    // With neither a title nor a message, the buttons therefore start at 20 + 20 = 40.
    y += kTitleTop;

    // Two actions sit side by side, any other number one above the other.
    buttons_.clear();
    // buttons_ was cleared above, so a reloaded view does not keep pairs from its earlier buttons.
    const bool sideBySide = actions_.size() == 2;
    const CGFloat buttonWidth = sideBySide ? kCardWidth / 2 : kCardWidth;
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        const auto& action = actions_[i];
        CGFloat x = sideBySide ? buttonWidth * static_cast<CGFloat>(i) : 0;
        // A full-width separator goes above each stacked button and above the pair; the second
        // button of a pair gets a vertical separator at its left edge instead.
        if (!sideBySide || i == 0) {
            card->addSubview(makeSeparator(CGRectMake(0, y, kCardWidth, kSeparator)));
        } else {
            card->addSubview(makeSeparator(CGRectMake(x, y, kSeparator, kButtonHeight)));
        }
        auto button = UIButton::create(CGRectMake(x, y, buttonWidth, kButtonHeight));
        button->setTitle(action->title());
        // The identifier is the title, so two actions with the same title share one identifier.
        button->setAccessibilityIdentifier(action->title());
        if (action->style() == UIAlertActionStyle::destructive) {
            button->setTitleColor(UIColor::redColor());
        }
        // The selector must match the one registered with the class registry for this class.
        button->addTarget(shared_from_this(),
                          "actionButtonTapped:", UIControlEvents::touchUpInside);
        card->addSubview(button);
        // The button is kept weakly, since a tap compares it through lock(), together with its
        // action.
        buttons_.emplace_back(button, action);
        // y grows once per row: after each stacked button, or once after the second of a pair.
        if (!sideBySide || i + 1 == actions_.size()) {
            y += kButtonHeight;
        }
    }

    CGRect screen = dimming->bounds();
    // With an 844-point screen and a 150-point card, an action sheet's top is 844 - 150 - 10 = 684
    // and an alert's is (844 - 150) / 2 = 347.
    CGFloat cardTop = preferredStyle_ == UIAlertControllerStyle::actionSheet
                          ? screen.size.height - y - kActionSheetBottomMargin
                          : (screen.size.height - y) / 2;
    // Centred horizontally; the card's height is the final y.
    card->setFrame(CGRectMake((screen.size.width - kCardWidth) / 2, cardTop, kCardWidth, y));
    dimming->addSubview(card);
    setView(dimming);
}

void UIAlertController::actionButtonTapped(const std::shared_ptr<NSObject>& sender) {
    // The sender is matched by identity against each button still alive, so a sender not in
    // buttons_ does nothing.
    auto found = std::find_if(buttons_.begin(), buttons_.end(),
                              [&](const auto& entry) { return entry.first.lock() == sender; });
    if (found != buttons_.end()) {
        tapAction(found->second);
    }
}

void UIAlertController::tapAction(const std::shared_ptr<UIAlertAction>& action) {
    // Only an alert on screen answers, and only the first tap.
    if (!action || !presentingViewController()) {
        return;
    }
    // The handler runs in the completion, after dismissal, and receives the action the completion
    // captured.
    dismissViewControllerAnimated(true, [action] {
        // An action may have an empty handler; then the tap only dismisses the alert.
        if (action->handler()) {
            action->handler()(action);
        }
    });
}
