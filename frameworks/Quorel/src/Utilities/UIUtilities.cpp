/*
 * Implements the camera image helpers and the overlay drawing helpers. imageOrientation maps the
 * device orientation, or the status bar's when the device gives none, to an image orientation,
 * mirrored for the front camera; createUIImage renders a pixel buffer through Core Image. The disc
 * and rectangle helpers check their frame with isDrawableRect and share addRoundedView; the line
 * and polygon helpers build a shape layer from a Bezier path and share addShapeContainer. No state
 * is kept between calls.
 */
#include "Quorel/UIUtilities.h"

#include <cmath>

#include "coreimage/CIContext.h"
#include "coreimage/CIImage.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/FatalError.h"
#include "foundation/NSValue.h"
#include "foundation/Thread.h"
#include "quartzcore/CAShapeLayer.h"
#include "uikit/UIApplication.h"
#include "uikit/UIBezierPath.h"
#include "uikit/UIColor.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImage.h"
#include "uikit/UIView.h"

namespace {
constexpr const char* kSourceFile = "Quorel/UIUtilities";
constexpr int kDeviceOrientationFatalLine = 116;
constexpr int kStatusBarOrientationFatalLine = 143;

// Alpha values and the rectangle's corner radius applied by the drawing functions.
constexpr CGFloat kCircleAlpha = 0.7;
constexpr CGFloat kRectangleCornerRadius = 10;
constexpr CGFloat kRectangleAlpha = 0.3;
constexpr CGFloat kShapeAlpha = 0.3;

// A disc's or rectangle's view: made with the frame, then its corner radius, alpha and
// background colour set in that order, then put in front of the target's subviews.
void addRoundedView(UIView& target, CGRect frame, CGFloat cornerRadius, CGFloat alpha,
                    const std::shared_ptr<UIColor>& color) {
    const auto view = UIView::create(frame);
    view->layer()->setCornerRadius(cornerRadius);
    view->setAlpha(alpha);
    view->setBackgroundColor(color);
    target.addSubview(view);
}

// The shape layer goes into the container's layer, then the container in front of the target's
// subviews. Nothing clips, so the path shows in the target's coordinates whatever the
// container's size.
void addShapeContainer(UIView& target, const std::shared_ptr<UIView>& container,
                       const std::shared_ptr<CAShapeLayer>& shapeLayer) {
    container->layer()->addSublayer(shapeLayer);
    target.addSubview(container);
}

}  // namespace

UIImageOrientation UIUtilities::imageOrientation(AVCaptureDevicePosition fromDevicePosition) {
    UIDeviceOrientation deviceOrientation = UIDevice::currentDevice()->orientation();
    // These three say nothing about how the device is held, so the status bar's orientation is
    // used instead.
    if (deviceOrientation == UIDeviceOrientation::unknown ||
        deviceOrientation == UIDeviceOrientation::faceUp ||
        deviceOrientation == UIDeviceOrientation::faceDown) {
        deviceOrientation = interfaceOrientationAsDeviceOrientation();
    }
    const bool front = fromDevicePosition == AVCaptureDevicePosition::front;
    switch (deviceOrientation) {
        case UIDeviceOrientation::portrait:
            // Each case gives a mirrored orientation for the front camera and an unmirrored one
            // otherwise: portrait gives leftMirrored for the front camera and right for the back.
            return front ? UIImageOrientation::leftMirrored : UIImageOrientation::right;
        case UIDeviceOrientation::portraitUpsideDown:
            return front ? UIImageOrientation::rightMirrored : UIImageOrientation::left;
        case UIDeviceOrientation::landscapeLeft:
            return front ? UIImageOrientation::downMirrored : UIImageOrientation::up;
        case UIDeviceOrientation::landscapeRight:
            return front ? UIImageOrientation::upMirrored : UIImageOrientation::down;
        case UIDeviceOrientation::unknown:
        case UIDeviceOrientation::faceUp:
        case UIDeviceOrientation::faceDown:
            break;  // replaced by the status bar's orientation above
    }
    fatalError("Fatal error", kSourceFile, kDeviceOrientationFatalLine);
}

UIDeviceOrientation UIUtilities::interfaceOrientationAsDeviceOrientation() {
    const auto statusBarAsDevice = [] {
        switch (UIApplication::sharedApplication()->statusBarOrientation()) {
            case UIInterfaceOrientation::unknown:
            // An unknown status bar orientation is treated as portrait, so the caller always gets
            // a usable orientation.
            case UIInterfaceOrientation::portrait:
                return UIDeviceOrientation::portrait;
            case UIInterfaceOrientation::portraitUpsideDown:
                return UIDeviceOrientation::portraitUpsideDown;
            // Interface and device landscape values are swapped: the interface's landscapeRight is
            // the device's landscapeLeft.
            case UIInterfaceOrientation::landscapeRight:
                return UIDeviceOrientation::landscapeLeft;
            case UIInterfaceOrientation::landscapeLeft:
                return UIDeviceOrientation::landscapeRight;
        }
        fatalError("Fatal error", kSourceFile, kStatusBarOrientationFatalLine);
    };
    if (Thread::isMainThread()) {
        return statusBarAsDevice();
    }
    // Off the main thread the caller blocks until the main queue has read the status bar.
    return DispatchQueue::main()->sync(statusBarAsDevice);
}

std::shared_ptr<UIImage> UIUtilities::createUIImage(const CVBufferRef& from,
                                                    UIImageOrientation orientation) {
    const auto image = CIImage::imageWithCVPixelBuffer(from);
    const CIContext context(std::nullopt);
    // A null image yields an empty extent; either way a failed render returns no image below.
    const auto cgImage = context.createCGImage(image, image ? image->extent() : CGRectZero);
    if (!cgImage) {
        return nullptr;
    }
    return UIImage::imageWithCGImage(cgImage, 1.0, orientation);
}

void UIUtilities::addCircle(CGPoint atPoint, UIView& to, const std::shared_ptr<UIColor>& color,
                            CGFloat radius) {
    // radius is used as the diameter: e.g. atPoint (50, 50) and radius 20 give frame (40, 40, 20,
    // 20) and corner radius 10, a full disc; atPoint (5, 5) gives origin (-5, -5) and nothing is
    // drawn.
    const CGFloat half = 0.5 * radius;
    const CGRect frame = CGRectMake(atPoint.x - half, atPoint.y - half, radius, radius);
    if (!isDrawableRect(frame)) {
        return;
    }
    addRoundedView(to, frame, half, kCircleAlpha, color);
}

void UIUtilities::addLineSegment(CGPoint fromPoint, CGPoint toPoint, UIView& inView,
                                 const std::shared_ptr<UIColor>& color, CGFloat width) {
    const auto path = UIBezierPath::bezierPath();
    path->moveToPoint(fromPoint);
    path->addLineToPoint(toPoint);

    const auto shapeLayer = CAShapeLayer::layer();
    shapeLayer->setPath(path->CGPath());
    shapeLayer->setStrokeColor(color->CGColor());
    // No fill, so only the stroke shows; opacity 1 leaves the colour's own alpha.
    shapeLayer->setFillColor(nullptr);
    shapeLayer->setOpacity(1.0);
    shapeLayer->setLineWidth(width);

    addShapeContainer(inView, UIView::create(), shapeLayer);
}

void UIUtilities::addRectangle(CGRect rect, UIView& to, const std::shared_ptr<UIColor>& color) {
    if (!isDrawableRect(rect)) {
        return;
    }
    addRoundedView(to, rect, kRectangleCornerRadius, kRectangleAlpha, color);
}

void UIUtilities::addShape(const std::optional<std::vector<std::shared_ptr<NSValue>>>& withPoints,
                           UIView& to, const std::shared_ptr<UIColor>& color) {
    if (!withPoints) {
        return;
    }
    const auto path = UIBezierPath::bezierPath();
    const std::size_t count = withPoints->size();
    for (std::size_t i = 0; i < count; ++i) {
        const auto& value = (*withPoints)[i];
        const CGPoint point = value ? value->CGPointValue() : CGPointZero;
        // The first point starts the path and each later one adds an edge; with three points A, B,
        // C the closed path runs A-B-C-A.
        if (i == 0) {
            path->moveToPoint(point);
        } else {
            path->addLineToPoint(point);
        }
    }
    // An empty list leaves the path empty, so there is nothing to close.
    if (count > 0) {
        path->closePath();
    }

    const auto shapeLayer = CAShapeLayer::layer();
    shapeLayer->setPath(path->CGPath());
    // No stroke colour is set, so the polygon is only filled.
    shapeLayer->setFillColor(color->CGColor());

    // The frame's stored width and height, negative ones included: not a standardized measure.
    const CGRect targetFrame = to.frame();
    const auto container =
        UIView::create(CGRectMake(0, 0, targetFrame.size.width, targetFrame.size.height));
    // The alpha is on the container, so it fades the whole polygon rather than the colour.
    container->setAlpha(kShapeAlpha);
    addShapeContainer(to, container, shapeLayer);
}

bool UIUtilities::isDrawableRect(CGRect rect) {
    // The standardized size is never below zero: only a NaN in it stops the drawing.
    if (std::isnan(rect.origin.x) || std::isnan(rect.origin.y) || std::isnan(rect.size.width) ||
        std::isnan(rect.size.height)) {
        return false;
    }
    // Example: origin (0, 0) passes, origin (-1, 3) fails; with -0.0 the comparison to zero still
    // passes. A negative size passes, since only its NaN is checked.
    return rect.origin.x >= 0 && rect.origin.y >= 0;
}
