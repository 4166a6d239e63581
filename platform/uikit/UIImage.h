#pragma once

#include <memory>
#include <string>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGImage.h"
#include "coregraphics/CGSize.h"
#include "uikit/UIImageOrientation.h"

// Any thread (immutable once made).
// A picture for people: a bitmap with the scale of its pixels (pixels per point) and the
// orientation in which it is to be shown. An empty image has no bitmap and size zero.
class UIImage {
public:
    // None when no bitmap is given.
    static std::shared_ptr<UIImage> imageWithCGImage(CGImageRef cgImage, CGFloat scale = 1,
                                                     UIImageOrientation orientation = UIImageOrientation::up);
    // The PNG or JPEG file at `path` as a 32-bit BGRA bitmap, scale 1, orientation up; none when
    // the file is missing or holds no picture this platform can decode.
    static std::shared_ptr<UIImage> imageWithContentsOfFile(const std::string& path);

    // An empty image.
    UIImage() = default;
    UIImage(CGImageRef cgImage, CGFloat scale, UIImageOrientation orientation);

    // In points: the bitmap's pixels divided by the scale, width and height exchanged for the
    // orientations left, right, leftMirrored and rightMirrored.
    CGSize size() const;
    CGFloat scale() const { return scale_; }
    UIImageOrientation imageOrientation() const { return orientation_; }
    // The bitmap; empty for an empty image.
    const CGImageRef& CGImage() const { return cgImage_; }

private:
    CGImageRef cgImage_;
    CGFloat scale_ = 1;
    UIImageOrientation orientation_ = UIImageOrientation::up;
};
