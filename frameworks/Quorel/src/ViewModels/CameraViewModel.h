#pragma once

#include <memory>

#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureSession.h"
#include "avfoundation/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "coremedia/CMSampleBuffer.h"
#include "dispatch/DispatchQueue.h"
#include "reactive/ValueRelay.h"
#include "uikit/UIImage.h"

// Main thread: construction and the enqueueing calls. Session queue: the setups, start and
// stop. Video-output queue: refreshPreview and makeCapturedImage. Its relays take values from
// any thread.
// The camera screen's base view model: the capture session, the serial session queue on which
// all session work runs, and the preview image. Always owned by a std::shared_ptr.
class CameraViewModel : public std::enable_shared_from_this<CameraViewModel> {
public:
    CameraViewModel();
    virtual ~CameraViewModel();
    CameraViewModel(const CameraViewModel&) = delete;
    CameraViewModel& operator=(const CameraViewModel&) = delete;

    // Queue the start or the stop of the session; the queued work holds the view model weakly.
    void startCapture();
    void stopCapture();
    // Queues the camera-input setup (front camera); the queued work holds the view model.
    void configureCameraInput();
    // The video-output setup, run on the caller's thread (the session queue): 32-bit BGRA
    // frames at the medium preset, late frames dropped, delivered to `delegate` on a new
    // video-output queue.
    void configureVideoOutput(const std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate>& delegate);
    // The first built-in wide-angle camera at the position, if any.
    std::shared_ptr<AVCaptureDevice> findCamera(AVCaptureDevicePosition position) const;

    // Publishes the frame's preview image (left-mirrored, scale 1; an empty image when it
    // cannot be rendered) from the main thread, and returns once that is done. Never call it on
    // the main thread.
    void refreshPreview(const CMSampleBufferRef& sampleBuffer);
    // The whole frame as the photo: the main screen's scale, orientation right; none when the
    // frame has no image buffer or cannot be rendered.
    std::shared_ptr<UIImage> makeCapturedImage(const CMSampleBufferRef& sampleBuffer) const;

    ValueRelay<std::shared_ptr<AVCaptureSession>> captureSession;
    ValueRelay<std::shared_ptr<DispatchQueue>> sessionQueue;
    ValueRelay<std::shared_ptr<UIImage>> previewOverlayImage;

private:
    void setUpCameraInput();
    void enqueueSessionCall(void (AVCaptureSession::*call)());
};
