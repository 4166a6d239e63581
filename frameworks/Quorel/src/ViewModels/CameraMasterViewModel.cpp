/*
 * Processes each camera frame on the video-output queue: it serves a pending capture request,
 * refreshes the preview, then runs face detection that updates foundFace. The screen raises
 * canTakePhoto; the result goes out through capturedImage or makeErrorAlert.
 */
#include "ViewModels/CameraMasterViewModel.h"

#include "Quorel/UIUtilities.h"
#include "foundation/Print.h"
#include "vision/DetectorImage.h"
#include "vision/FaceDetector.h"
#include "vision/FaceDetectorOptions.h"

CameraMasterViewModel::CameraMasterViewModel() = default;

void CameraMasterViewModel::processFrame(const CMSampleBufferRef& frame) {
    // A frame without an image buffer is logged and skipped entirely, including a pending capture.
    if (!CMSampleBufferGetImageBuffer(frame)) {
        print("Failed to get image buffer from sample buffer.");
        return;
    }
    // Capture runs before detection, so it relies on the face state left by earlier frames.
    captureIfRequested(frame);
    refreshPreview(frame);
    detectFaces(frame);
}

void CameraMasterViewModel::captureIfRequested(const CMSampleBufferRef& frame) {
    if (!canTakePhoto.value()) {
        return;
    }
    if (foundFace.value()) {
        // A frame that cannot be rendered gives no photo: nothing is published, since a review
        // screen without a picture helps nobody; the request is still served.
        if (auto photo = makeCapturedImage(frame)) {
            capturedImage.accept(photo);
        }
    } else {
        makeErrorAlert.accept(true);
    }
    // Cleared in every branch, so one tap serves at most one frame.
    canTakePhoto.accept(false);
}

void CameraMasterViewModel::detectFaces(const CMSampleBufferRef& frame) {
    FaceDetectorOptions options;
    options.landmarkMode = FaceDetectorLandmarkMode::none;
    options.contourMode = FaceDetectorContourMode::all;
    options.classificationMode = FaceDetectorClassificationMode::none;
    options.performanceMode = FaceDetectorPerformanceMode::fast;
    const auto detector = FaceDetector::faceDetectorWithOptions(options);
    auto image = DetectorImage::imageWithSampleBuffer(frame);
    if (!detector || !image) {
        return;
    }
    // The front camera's orientation is assumed whichever camera gave the frame.
    image->setOrientation(UIUtilities::imageOrientation(AVCaptureDevicePosition::front));

    std::optional<Error> error;
    const auto faces = detector->results(*image, error);
    // On an error foundFace keeps its previous value.
    if (error) {
        print("Failed to detect faces with error: " + error->localizedDescription() + ".");
        return;
    }
    if (faces.empty()) {
        print("On-Device face detector returned no results.");
        foundFace.accept(false);
    } else {
        foundFace.accept(true);
    }
}
