#pragma once

#include "coremedia/CMSampleBuffer.h"

// The thread of the adopter's own rules (the camera view model: see CameraMasterViewModel).
// What a face-detecting camera view model offers: the capture request, which can be read and
// raised, and the entry for each camera frame.
class FaceDetectionViewModel {
public:
    virtual ~FaceDetectionViewModel() = default;

    virtual bool captureRequested() const = 0;
    virtual void setCaptureRequested(bool requested) = 0;

    virtual void processFrame(const CMSampleBufferRef& frame) = 0;
};
