#pragma once

// Any thread (a value).
// The edge, centre or dimension of a view that a layout constraint ties.
enum class NSLayoutAttribute { leading, trailing, top, bottom, centerX, centerY, width, height };

// Whether the attribute lies along the horizontal axis (leading, trailing, centerX, width) rather
// than the vertical one (top, bottom, centerY, height).
inline bool isHorizontal(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::leading:
        case NSLayoutAttribute::trailing:
        case NSLayoutAttribute::centerX:
        case NSLayoutAttribute::width:
            return true;
        case NSLayoutAttribute::top:
        case NSLayoutAttribute::bottom:
        case NSLayoutAttribute::centerY:
        case NSLayoutAttribute::height:
            break;
    }
    return false;
}

// Whether the attribute is a width or a height rather than a position.
inline bool isDimension(NSLayoutAttribute attribute) {
    return attribute == NSLayoutAttribute::width || attribute == NSLayoutAttribute::height;
}

// Whether a constraint may tie the two: positions along one axis, or the two widths or the two
// heights.
inline bool canTie(NSLayoutAttribute first, NSLayoutAttribute second) {
    return isHorizontal(first) == isHorizontal(second) && isDimension(first) == isDimension(second);
}
