#pragma once

#include <memory>
#include <vector>

#include "coregraphics/CGRect.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIImageOrientation.h"
#include "vision/FaceDetectorPerformanceMode.h"

// Any thread: each call borrows a scanner of its own, so calls from several threads run side by
// side instead of one after the other.
// dlib's HOG face detector (its stock frontal-face filters), tuned for a performance mode. It
// scans an upright gray copy of the frame, scaled so that a face of the minimum size reaches the
// smallest size the scan finds; faces well below the minimum fall below it and are not found.
//   fast:     the upright-front and the two tilted-front filters (not the profile ones), a
//             pyramid of 2/3 steps, cells of 6 pixels instead of 8 (the window is 60 pixels), a
//             face of the minimum size scaled to 43 pixels (0.72 of the window), threshold -0.45;
//             it finds some faces down to 0.85 of the minimum size. For the same cells the picture
//             is 0.56 the size 8-pixel cells need, so the conversion, pyramid and gradient work
//             shrink and the filters' work stays: a third off a frame (one core, a 480x360 frame
//             shown portrait about 11 ms instead of 16, landscape 6 instead of 9). At -0.3
//             one face of the recall sweep was missed; every face of 48 pixels or more is
//             found from -0.4 on (also on a sweep of 28 sizes), the first false positive on the
//             face-less sweep comes at -0.55. Cells of 5 pixels miss a tenth of the faces at any
//             threshold without false positives; 7 gains less.
//   accurate: all five filters, a pyramid of 5/6 steps, a face of the minimum size scaled to the
//             80-pixel window, threshold 0; it finds some faces down to 0.65 of the minimum size
class HogFaceDetector {
public:
    // The detector for a mode: built on first use, then shared by every caller.
    static std::shared_ptr<HogFaceDetector> forMode(FaceDetectorPerformanceMode mode);

    virtual ~HogFaceDetector() = default;

    // The faces in a readable frame (UprightGrayConverter::canRead), in pixels of the upright
    // frame. `minFaceSize` is the smallest face's width as a share of the upright width.
    virtual std::vector<CGRect> detect(const CVPixelBuffer& frame, UIImageOrientation orientation,
                                       double minFaceSize) = 0;
};
