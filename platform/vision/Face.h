#pragma once

#include "coregraphics/CGRect.h"

// Any thread (a value).
// One face a detector found: the rectangle around it, in pixels of the upright image (the
// image turned as its orientation says, origin at its top left).
class Face {
public:
    explicit Face(CGRect frame) : frame_(frame) {}

    CGRect frame() const { return frame_; }

private:
    CGRect frame_;
};
