#pragma once

#include <memory>
#include <string>

#include "uikit/UIColor.h"
#include "uikit/UIView.h"

// Main thread.
// A view that shows a line (or lines) of text. Its intrinsic content size fits its text.
class UILabel : public UIView {
public:
    enum class Alignment { left, center, right };

    static std::shared_ptr<UILabel> create(CGRect frame = CGRectZero);
    using UIView::UIView;

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    // black by default.
    const std::shared_ptr<UIColor>& textColor() const { return textColor_; }
    void setTextColor(std::shared_ptr<UIColor> color) { textColor_ = std::move(color); }
    CGFloat fontSize() const { return fontSize_; }
    void setFontSize(CGFloat size) { fontSize_ = size; }
    bool isBold() const { return bold_; }
    void setBold(bool bold) { bold_ = bold; }
    Alignment textAlignment() const { return alignment_; }
    void setTextAlignment(Alignment alignment) { alignment_ = alignment; }
    // 1 by default; 0 means as many as the text needs.
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines) { numberOfLines_ = lines; }

    CGSize intrinsicContentSize() const override;
    // The size the text takes when broken into lines no wider than `size.width` (no limit when
    // it is 0), within numberOfLines.
    CGSize sizeThatFits(CGSize size) const;

private:
    std::string text_;
    std::shared_ptr<UIColor> textColor_ = UIColor::blackColor();
    CGFloat fontSize_ = 17;
    bool bold_ = false;
    Alignment alignment_ = Alignment::left;
    int numberOfLines_ = 1;
};
