/*
 * Works out how a camera sensor would capture an upright picture. orientation picks the image
 * orientation for the camera position and the device orientation. When the device reports none
 * that can be used, it falls back to the status bar. fromPicture scales the picture to fill its
 * upright size, then lays it into a BGRA frame in the sensor's orientation through
 * UIImageOrientationMap. The CGImage and CVPixelBuffer overloads differ only in how they describe
 * the source pixels.
 */
#include "simulator/SensorFrames.h"

#include "avfoundation/AVCaptureFrameConverter.h"
#include "uikit/UIApplication.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImageOrientationMap.h"

namespace {

using Pixels = AVCaptureFrameConverter::Pixels;

// The interface's landscape sides are the device's opposite ones, so interface landscapeRight
// gives the device's landscapeLeft. Portrait, unknown and any other value give portrait.
UIDeviceOrientation deviceOrientationOf(UIInterfaceOrientation statusBar) {
    switch (statusBar) {
        case UIInterfaceOrientation::portraitUpsideDown:
            return UIDeviceOrientation::portraitUpsideDown;
        case UIInterfaceOrientation::landscapeRight:
            return UIDeviceOrientation::landscapeLeft;
        case UIInterfaceOrientation::landscapeLeft:
            return UIDeviceOrientation::landscapeRight;
        default:
            return UIDeviceOrientation::portrait;
    }
}

CVPixelBufferRef frameOf(const Pixels& picture, UIImageOrientation orientation,
                         std::size_t frameWidth, std::size_t frameHeight) {
    // The map is built from the orientation and the frame size. The picture is scaled to fill the
    // map's upright size first, so the crop is the one seen upright, and only then rotated or
    // mirrored into the frame.
    const UIImageOrientationMap map(orientation, frameWidth, frameHeight);
    const auto upright =
        AVCaptureFrameConverter::scaleToFill(picture, map.uprightWidth(), map.uprightHeight());
    // When scaling fails, no frame is made and the caller gets null.
    if (!upright) {
        return nullptr;
    }
    auto frame = CVPixelBuffer::create(frameWidth, frameHeight, kCVPixelFormatType_32BGRA);
    // The 4 is bytes per pixel. Each side uses its own row stride.
    map.fromUpright(upright->baseAddress(), upright->bytesPerRow(), 4, frame->baseAddress(),
                    frame->bytesPerRow());
    return frame;
}

}  // namespace

UIImageOrientation SensorFrames::orientation(AVCaptureDevicePosition position,
                                             UIDeviceOrientation deviceOrientation,
                                             UIInterfaceOrientation statusBarOrientation) {
    // These three give no screen direction, so the status bar decides. A device lying face up
    // under a landscapeRight interface counts as landscapeLeft.
    if (deviceOrientation == UIDeviceOrientation::unknown ||
        deviceOrientation == UIDeviceOrientation::faceUp ||
        deviceOrientation == UIDeviceOrientation::faceDown) {
        deviceOrientation = deviceOrientationOf(statusBarOrientation);
    }
    const bool front = position == AVCaptureDevicePosition::front;
    // Each front camera result is a mirrored orientation. For example, portrait gives leftMirrored
    // for the front camera and right for the others.
    switch (deviceOrientation) {
        case UIDeviceOrientation::portraitUpsideDown:
            return front ? UIImageOrientation::rightMirrored : UIImageOrientation::left;
        case UIDeviceOrientation::landscapeLeft:
            return front ? UIImageOrientation::downMirrored : UIImageOrientation::up;
        case UIDeviceOrientation::landscapeRight:
            return front ? UIImageOrientation::upMirrored : UIImageOrientation::down;
        default:
            return front ? UIImageOrientation::leftMirrored : UIImageOrientation::right;
    }
}

UIImageOrientation SensorFrames::currentOrientation(AVCaptureDevicePosition position) {
    return orientation(position, UIDevice::currentDevice()->orientation(),
                       UIApplication::sharedApplication()->statusBarOrientation());
}

CVPixelBufferRef SensorFrames::fromPicture(const CGImageRef& picture,
                                           AVCaptureDevicePosition position, std::size_t frameWidth,
                                           std::size_t frameHeight) {
    return fromPicture(picture, currentOrientation(position), frameWidth, frameHeight);
}

CVPixelBufferRef SensorFrames::fromPicture(const CGImageRef& picture,
                                           UIImageOrientation orientation, std::size_t frameWidth,
                                           std::size_t frameHeight) {
    if (!picture) {
        return nullptr;
    }
    // Describes the image's bytes, data size, dimensions, row stride and pixel format for the
    // converter.
    const Pixels pixels{picture->bytes(),  picture->dataSize(),    picture->width(),
                        picture->height(), picture->bytesPerRow(), picture->pixelFormat()};
    return frameOf(pixels, orientation, frameWidth, frameHeight);
}

CVPixelBufferRef SensorFrames::fromPicture(const CVPixelBufferRef& picture,
                                           UIImageOrientation orientation, std::size_t frameWidth,
                                           std::size_t frameHeight) {
    // A null buffer gives no frame, as a null image does.
    if (!picture) {
        return nullptr;
    }
    return frameOf(AVCaptureFrameConverter::pixelsOf(*picture), orientation, frameWidth,
                   frameHeight);
}
