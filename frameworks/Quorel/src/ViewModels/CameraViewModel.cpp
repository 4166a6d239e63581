/*
 * Manages the camera screen's capture session: start, stop and camera-input setup are queued onto
 * the session queue, while the video-output setup runs on the caller's thread. Frames then arrive
 * on the video-output queue named below, where refreshPreview and makeCapturedImage turn them into
 * images. refreshPreview hands its image to the main thread and waits for it, whereas
 * makeCapturedImage renders on the calling thread. Setup errors are only printed and leave the
 * session partly configured.
 */
#include "ViewModels/CameraViewModel.h"

#include "Quorel/UIUtilities.h"
#include "avfoundation/AVCaptureDeviceDiscoverySession.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureVideoDataOutput.h"
#include "coreimage/CIContext.h"
#include "coreimage/CIImage.h"
#include "foundation/Print.h"
#include "uikit/UIScreen.h"

namespace {
constexpr const char* kSessionQueueLabel = "org.quorel.visiondetector.SessionQueue";
// configureVideoOutput creates a new queue with this label on each call.
constexpr const char* kVideoDataOutputQueueLabel = "org.quorel.visiondetector.VideoDataOutputQueue";
}  // namespace

// The preview relay starts with an empty image rather than null, so readers always get an image.
CameraViewModel::CameraViewModel()
    : captureSession(std::make_shared<AVCaptureSession>()),
      sessionQueue(DispatchQueue::create(kSessionQueueLabel)),
      previewOverlayImage(std::make_shared<UIImage>()) {}

CameraViewModel::~CameraViewModel() = default;

void CameraViewModel::startCapture() { enqueueSessionCall(&AVCaptureSession::startRunning); }

void CameraViewModel::stopCapture() { enqueueSessionCall(&AVCaptureSession::stopRunning); }

// The job captures the view model weakly, so a start or stop still queued after the view model is
// gone only prints. The session is read when the job runs, not when it is queued.
void CameraViewModel::enqueueSessionCall(void (AVCaptureSession::*call)()) {
    sessionQueue.value()->async([weakSelf = weak_from_this(), call] {
        auto self = weakSelf.lock();
        if (!self) {
            print("Self is nil!");
            return;
        }
        (*self->captureSession.value().*call)();
    });
}

void CameraViewModel::configureCameraInput() {
    // A strong capture keeps the view model alive until the input setup has run.
    sessionQueue.value()->async([self = shared_from_this()] { self->setUpCameraInput(); });
}

// Without a front camera this returns before touching the session, so the inputs that were already
// there stay.
void CameraViewModel::setUpCameraInput() {
    const auto camera = findCamera(AVCaptureDevicePosition::front);
    if (!camera) {
        print("Failed to get capture device for camera position: " + to_string(AVCaptureDevicePosition::front));
        return;
    }
    captureSession.value()->beginConfiguration();
    // Every existing input is removed first, so after a successful setup the front camera is the
    // only input.
    for (const auto& input : captureSession.value()->inputs()) {
        captureSession.value()->removeInput(input);
    }
    std::optional<Error> error;
    const auto input = AVCaptureDeviceInput::make(camera, error);
    if (!input) {
        print("Failed to create capture device input: " + (error ? error->localizedDescription() : std::string()));
        // Every path that began a configuration commits it. When input creation fails, the session
        // is left with no inputs at all.
        captureSession.value()->commitConfiguration();
        return;
    }
    if (captureSession.value()->canAddInput(input)) {
        captureSession.value()->addInput(input);
    } else {
        print("Failed to add capture session input.");
    }
    captureSession.value()->commitConfiguration();
}

// Each call adds one more output and does not remove earlier ones. Frames are dropped rather than
// queued when the delegate falls behind.
void CameraViewModel::configureVideoOutput(const std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate>& delegate) {
    captureSession.value()->beginConfiguration();
    captureSession.value()->setSessionPreset(AVCaptureSessionPresetMedium);
    const auto output = std::make_shared<AVCaptureVideoDataOutput>();
    output->setVideoSettings({{kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA}});
    output->setAlwaysDiscardsLateVideoFrames(true);
    output->setSampleBufferDelegate(delegate, DispatchQueue::create(kVideoDataOutputQueueLabel));
    if (captureSession.value()->canAddOutput(output)) {
        captureSession.value()->addOutput(output);
    } else {
        print("Failed to add capture session output.");
    }
    captureSession.value()->commitConfiguration();
}

// Discovery searches every position and this loop picks the position. The result is the first
// match in installation order.
std::shared_ptr<AVCaptureDevice> CameraViewModel::findCamera(AVCaptureDevicePosition position) const {
    const auto discovery = AVCaptureDeviceDiscoverySession::discoverySessionWithDeviceTypes(
        {AVCaptureDeviceTypeBuiltInWideAngleCamera}, AVMediaTypeVideo, AVCaptureDevicePosition::unspecified);
    for (const auto& device : discovery->devices()) {
        if (device->position() == position) {
            return device;
        }
    }
    return nullptr;
}

void CameraViewModel::refreshPreview(const CMSampleBufferRef& sampleBuffer) {
    // The block captures by reference, which is sound only because sync waits until the block has
    // finished.
    DispatchQueue::main()->sync([&] {
        if (!sampleBuffer) {
            return;
        }
        const auto imageBuffer = CMSampleBufferGetImageBuffer(sampleBuffer);
        if (!imageBuffer) {
            return;
        }
        auto image = UIUtilities::createUIImage(imageBuffer, UIImageOrientation::leftMirrored);
        // A frame that cannot be rendered publishes an empty image, so the relay never holds null.
        previewOverlayImage.accept(image ? std::move(image) : std::make_shared<UIImage>());
    });
}

// A new Core Image context is made on every call, on the caller's thread.
std::shared_ptr<UIImage> CameraViewModel::makeCapturedImage(const CMSampleBufferRef& sampleBuffer) const {
    const auto imageBuffer = CMSampleBufferGetImageBuffer(sampleBuffer);
    if (!imageBuffer) {
        return nullptr;
    }
    const auto image = CIImage::imageWithCVPixelBuffer(imageBuffer);
    const CIContext context;
    // The rect spans the whole pixel buffer, so the photo is not cropped.
    const CGRect frame = CGRectMake(0, 0, static_cast<CGFloat>(CVPixelBufferGetWidth(imageBuffer)),
                                    static_cast<CGFloat>(CVPixelBufferGetHeight(imageBuffer)));
    const auto cgImage = context.createCGImage(image, frame);
    if (!cgImage) {
        return nullptr;
    }
    return UIImage::imageWithCGImage(cgImage, UIScreen::mainScreen()->scale(), UIImageOrientation::right);
}
