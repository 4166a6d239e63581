#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Quorel/QuorelExport.h"
#include "avfoundation/AVCaptureDevicePosition.h"
#include "coregraphics/CGFloat.h"
#include "coregraphics/CGPoint.h"
#include "coregraphics/CGRect.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIDeviceOrientation.h"
#include "uikit/UIImageOrientation.h"

class NSValue;
class UIColor;
class UIImage;
class UIView;

// The image functions from any thread; the drawing functions on the main thread.
// Static helpers for camera images and for overlays on a host's views.
class QUOREL_EXPORT UIUtilities {
public:
    UIUtilities() = delete;

    // The orientation of a camera frame for the device's current orientation and a camera
    // position. When the device is unknown, face up or face down, the status bar decides; off
    // the main thread that read waits for the main queue.
    static UIImageOrientation imageOrientation(AVCaptureDevicePosition fromDevicePosition);

    // An image of the buffer at scale 1 with the given orientation; none when the buffer cannot
    // be rendered.
    static std::shared_ptr<UIImage> createUIImage(const CVBufferRef& from,
                                                  UIImageOrientation orientation);

    // The drawing functions each add one new view in front of the target's subviews, or
    // nothing; the host removes an overlay through the target's subviews. `color` is required
    // (not null).

    // A disc of diameter `radius` centred on `atPoint`: a view with that square as frame, corner
    // radius radius / 2, alpha 0.7 and `color` as background. Nothing when the square starts at
    // a NaN or negative coordinate or has a NaN size.
    static void addCircle(CGPoint atPoint, UIView& to, const std::shared_ptr<UIColor>& color,
                          CGFloat radius);

    // A line from `fromPoint` to `toPoint` in the target's coordinates, stroked `width` wide in
    // `color`: a shape layer in a zero-sized container view at the target's origin, always
    // added, whatever the coordinates.
    static void addLineSegment(CGPoint fromPoint, CGPoint toPoint, UIView& inView,
                               const std::shared_ptr<UIColor>& color, CGFloat width);

    // A rectangle with corners rounded by 10: a view with `rect` as frame exactly, alpha 0.3 and
    // `color` as background. Nothing when `rect` starts at a NaN or negative coordinate or has a
    // NaN size.
    static void addRectangle(CGRect rect, UIView& to, const std::shared_ptr<UIColor>& color);

    // The polygon through the points, closed and filled with `color` without an outline: a shape
    // layer in a container view of alpha 0.3 at the target's origin with the target's frame
    // size. Nothing when `withPoints` is absent; an empty list still adds the empty container.
    // A null entry counts as the point (0, 0).
    static void addShape(const std::optional<std::vector<std::shared_ptr<NSValue>>>& withPoints,
                         UIView& to, const std::shared_ptr<UIColor>& color);

private:
    static UIDeviceOrientation interfaceOrientationAsDeviceOrientation();

    // Whether a disc's or rectangle's frame may be drawn: no NaN in the origin or in the
    // standardized size, and neither below zero (-0.0 counts as zero, an infinity by its sign).
    static bool isDrawableRect(CGRect rect);
};
