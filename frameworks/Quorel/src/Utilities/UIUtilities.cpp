#include "Quorel/UIUtilities.h"

#include "coreimage/CIContext.h"
#include "coreimage/CIImage.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/FatalError.h"
#include "foundation/Thread.h"
#include "uikit/UIApplication.h"
#include "uikit/UIDevice.h"
#include "uikit/UIImage.h"

namespace {
constexpr const char* kSourceFile = "Quorel/UIUtilities";
constexpr int kDeviceOrientationFatalLine = 116;
constexpr int kStatusBarOrientationFatalLine = 143;
}  // namespace

UIImageOrientation UIUtilities::imageOrientation(AVCaptureDevicePosition fromDevicePosition) {
    UIDeviceOrientation deviceOrientation = UIDevice::currentDevice()->orientation();
    if (deviceOrientation == UIDeviceOrientation::unknown || deviceOrientation == UIDeviceOrientation::faceUp ||
        deviceOrientation == UIDeviceOrientation::faceDown) {
        deviceOrientation = interfaceOrientationAsDeviceOrientation();
    }
    const bool front = fromDevicePosition == AVCaptureDevicePosition::front;
    switch (deviceOrientation) {
        case UIDeviceOrientation::portrait:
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
            case UIInterfaceOrientation::portrait:
                return UIDeviceOrientation::portrait;
            case UIInterfaceOrientation::portraitUpsideDown:
                return UIDeviceOrientation::portraitUpsideDown;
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
    return DispatchQueue::main()->sync(statusBarAsDevice);
}

std::shared_ptr<UIImage> UIUtilities::createUIImage(const CVBufferRef& from, UIImageOrientation orientation) {
    const auto image = CIImage::imageWithCVPixelBuffer(from);
    const CIContext context(std::nullopt);
    const auto cgImage = context.createCGImage(image, image ? image->extent() : CGRectZero);
    if (!cgImage) {
        return nullptr;
    }
    return UIImage::imageWithCGImage(cgImage, 1.0, orientation);
}
