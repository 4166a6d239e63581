/*
 * Estimates text size from its character count times a fixed fraction of the font size. It breaks
 * text into lines at line feeds and greedily between words; sizeOf measures the widest line and
 * multiplies line height by the line count.
 */
#include "uikit/TextMetrics.h"

#include <algorithm>
#include <cmath>
#include <sstream>

CGFloat TextMetrics::widthOf(const std::string& line) const {
    // Characters, not bytes: continuation bytes of UTF-8 do not count.
    auto characters = std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    });
    // For example, 5 characters at 17 pt bold give ceil(5 * 17 * 0.56) = ceil(47.6) = 48.
    return std::ceil(static_cast<CGFloat>(characters) * fontSize_ * (bold_ ? 0.56 : 0.52));
}

std::vector<std::string> TextMetrics::lines(const std::string& text, CGFloat maxWidth,
                                            int maxLines) const {
    std::vector<std::string> result;
    std::istringstream paragraphs(text);
    std::string paragraph;
    // Each line feed ends a paragraph, and every paragraph adds at least one line, even an empty
    // one, so a blank line keeps its height.
    while (std::getline(paragraphs, paragraph)) {
        std::istringstream words(paragraph);
        std::string word;
        std::string line;
        // Splitting on any whitespace collapses runs of spaces and tabs to a single space.
        while (words >> word) {
            std::string longer = line.empty() ? word : line + " " + word;
            // A new line starts only before a word, never empty, so a word wider than maxWidth
            // still gets a line of its own.
            if (maxWidth > 0 && !line.empty() && widthOf(longer) > maxWidth) {
                result.push_back(line);
                line = word;
            } else {
                line = longer;
            }
        }
        result.push_back(line);
    }
    if (maxLines > 0 && result.size() > static_cast<std::size_t>(maxLines)) {
        // Extra lines are simply dropped, with no mark that text was cut.
        result.resize(static_cast<std::size_t>(maxLines));
    }
    return result;
}

CGSize TextMetrics::sizeOf(const std::string& text, CGFloat maxWidth, int maxLines) const {
    // Empty text has no height at all, while a lone line feed still measures one empty line.
    if (text.empty()) {
        return CGSizeZero;
    }
    CGFloat width = 0;
    auto broken = lines(text, maxWidth, maxLines);
    for (const auto& line : broken) {
        width = std::max(width, widthOf(line));
    }
    // For example, two lines at 13 pt give ceil(13 * 1.2 * 2) = ceil(31.2) = 32.
    return CGSizeMake(width, std::ceil(lineHeight() * static_cast<CGFloat>(broken.size())));
}
