#pragma once

#include <memory>

#include "Quorel/QuorelExport.h"
#include "avfoundation/AVCaptureDevicePosition.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIDeviceOrientation.h"
#include "uikit/UIImageOrientation.h"

class UIImage;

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
    static std::shared_ptr<UIImage> createUIImage(const CVBufferRef& from, UIImageOrientation orientation);

private:
    static UIDeviceOrientation interfaceOrientationAsDeviceOrientation();
};
