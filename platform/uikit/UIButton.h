#pragma once

#include <memory>
#include <string>

#include "uikit/UIColor.h"
#include "uikit/UIControl.h"

// Main thread.
// A control with a title; a tap (through the simulator) sends its touch-up-inside actions. Its
// intrinsic content size fits its title.
class UIButton : public UIControl {
public:
    static std::shared_ptr<UIButton> create(CGRect frame = CGRectZero);
    using UIControl::UIControl;

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    // systemBlue by default.
    const std::shared_ptr<UIColor>& titleColor() const { return titleColor_; }
    void setTitleColor(std::shared_ptr<UIColor> color) { titleColor_ = std::move(color); }
    CGFloat fontSize() const { return fontSize_; }
    void setFontSize(CGFloat size) { fontSize_ = size; }

    CGSize intrinsicContentSize() const override;

private:
    std::string title_;
    std::shared_ptr<UIColor> titleColor_ = UIColor::systemBlueColor();
    CGFloat fontSize_ = 17;
};
