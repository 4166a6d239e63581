#pragma once

#include <string>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGSize.h"

// Any thread (a value).
// How much room text takes in the platform's system font, estimated from the number of
// characters: what labels, buttons and the alert card size themselves by. The simulated screen
// draws the text in the rectangle it is given.
class TextMetrics {
public:
    TextMetrics(CGFloat fontSize, bool bold) : fontSize_(fontSize), bold_(bold) {}

    CGFloat lineHeight() const { return fontSize_ * 1.2; }
    // One line of text, as wide as it is.
    CGFloat widthOf(const std::string& line) const;
    // The lines the text breaks into: at its line feeds and, when `maxWidth` is positive,
    // between words to stay within it; at most `maxLines` lines when that is positive.
    std::vector<std::string> lines(const std::string& text, CGFloat maxWidth, int maxLines) const;
    // The size of those lines.
    CGSize sizeOf(const std::string& text, CGFloat maxWidth, int maxLines) const;

private:
    CGFloat fontSize_;
    bool bold_;
};
