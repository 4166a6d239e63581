#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "coregraphics/CGRect.h"
#include "corevideo/CVPixelBuffer.h"
#include "foundation/Error.h"
#include "uikit/UIImageOrientation.h"
#include "vision/FaceDetectorPerformanceMode.h"

// Any thread: calls from several threads run side by side.
// The way a face detector finds faces in a camera frame: a neural network in fast mode
// (BlazeFaceDetector), dlib's HOG filters in accurate mode (HogFaceDetector).
class FaceScanner {
public:
    // The scanner of a mode: built on first use, then shared by every detector of that mode.
    static std::shared_ptr<FaceScanner> forMode(FaceDetectorPerformanceMode mode);

    // Whether the frame's pixels can be read: 32-bit BGRA, a size that is not zero, rows long
    // enough for the width and bytes enough for the rows.
    static bool canRead(const CVPixelBuffer& frame);

    virtual ~FaceScanner() = default;

    // The faces in a readable frame (canRead), in pixels of the upright frame. `minFaceSize` is
    // the smallest face's width as a share of the upright width. On failure `error` says why and
    // no face is returned; on success it is left alone.
    virtual std::vector<CGRect> detect(const CVPixelBuffer& frame, UIImageOrientation orientation, double minFaceSize,
                                       std::optional<Error>& error) = 0;
};
