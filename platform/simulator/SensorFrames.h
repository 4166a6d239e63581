#pragma once

#include <cstddef>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "coregraphics/CGImage.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIDeviceOrientation.h"
#include "uikit/UIImageOrientation.h"
#include "uikit/UIInterfaceOrientation.h"

// Any thread.
// How a camera's sensor sees an upright picture: the frame it delivers, in the sensor's own
// orientation, shows the picture upright (its centre cropped to fill) when shown with the image
// orientation for the device's orientation and that camera.
class SensorFrames {
public:
    // The orientation that shows the camera's frames upright while the device is held so:
    //   device:    portrait       upside down     landscape left  landscape right
    //   front:     leftMirrored   rightMirrored   downMirrored    upMirrored
    //   others:    right          left            up              down
    // Unknown, face up and face down take the status bar's orientation (portrait for unknown,
    // landscape right standing for the device's landscape left and the reverse); a value outside
    // the enumerations counts as portrait.
    static UIImageOrientation orientation(AVCaptureDevicePosition position, UIDeviceOrientation deviceOrientation,
                                          UIInterfaceOrientation statusBarOrientation);
    // The same for the device's state now.
    static UIImageOrientation currentOrientation(AVCaptureDevicePosition position);

    // The frameWidth x frameHeight 32-bit BGRA frame the camera at `position` takes of the
    // upright picture now; none when the picture cannot be read or the size is zero.
    static CVPixelBufferRef fromPicture(const CGImageRef& picture, AVCaptureDevicePosition position,
                                        std::size_t frameWidth, std::size_t frameHeight);
    // The frame that shows the upright picture when shown with `orientation`.
    static CVPixelBufferRef fromPicture(const CGImageRef& picture, UIImageOrientation orientation,
                                        std::size_t frameWidth, std::size_t frameHeight);
    static CVPixelBufferRef fromPicture(const CVPixelBufferRef& picture, UIImageOrientation orientation,
                                        std::size_t frameWidth, std::size_t frameHeight);
};
