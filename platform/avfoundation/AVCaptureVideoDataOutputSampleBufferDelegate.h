#pragma once

#include <memory>

#include "avfoundation/AVCaptureConnection.h"
#include "avfoundation/AVCaptureOutput.h"
#include "coremedia/CMSampleBuffer.h"

// The delegate queue of the video output it is set on.
// What receives the frames of a video data output.
class AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    virtual ~AVCaptureVideoDataOutputSampleBufferDelegate() = default;

    // One frame, on the delegate queue, one at a time.
    virtual void captureOutput(const std::shared_ptr<AVCaptureOutput>& output, const CMSampleBufferRef& sampleBuffer,
                               const std::shared_ptr<AVCaptureConnection>& connection) = 0;
};
