#pragma once

#include <memory>

#include "ViewModels/CameraViewModel.h"
#include "ViewModels/FaceDetectionViewModel.h"
#include "reactive/EventRelay.h"
#include "reactive/ValueRelay.h"
#include "uikit/UIImage.h"

// Main thread: construction and raising canTakePhoto. Video-output queue: the frame operations.
// The relays take values from any thread and hand them over on the thread that set them.
// The camera screen's view model: per frame it serves a pending capture request (with the
// photo, or a request for the no-face alert when no face was seen), refreshes the preview and
// asks the face detector whether the frame holds a face.
class CameraMasterViewModel : public CameraViewModel, public FaceDetectionViewModel {
public:
    CameraMasterViewModel();

    // The outcome of the last successful detection: at least one face.
    ValueRelay<bool> foundFace{false};
    // Each photo taken on a capture request.
    EventRelay<std::shared_ptr<UIImage>> capturedImage;
    // True asks the camera screen for the no-face alert.
    ValueRelay<bool> makeErrorAlert{false};
    // The capture request: raised by a tap, cleared by the frame that serves it.
    ValueRelay<bool> canTakePhoto{false};

    // The per-frame entry, on the video-output queue: capture decision, preview, detection.
    void processFrame(const CMSampleBufferRef& frame) override;
    // Serves a pending capture request with this frame.
    virtual void captureIfRequested(const CMSampleBufferRef& frame);
    // Sets foundFace from this frame's detection; a failed detection leaves it as it was.
    void detectFaces(const CMSampleBufferRef& frame);

    bool captureRequested() const override { return canTakePhoto.value(); }
    void setCaptureRequested(bool requested) override { canTakePhoto.accept(requested); }
};
