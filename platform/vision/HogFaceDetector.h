#pragma once

#include <memory>

#include "vision/FaceScanner.h"
#include "vision/WorkspacePool.h"

// Any thread: each call borrows a scanner of its own, so calls from several threads run side by
// side instead of one after the other.
// Accurate mode: dlib's stock HOG face detector, all five of its frontal-face filters (front,
// looking left and right, tilted left and right) on a pyramid of 5/6 steps, at threshold 0. It
// scans an upright gray copy of the frame, scaled so that a face of the minimum size fills the
// filters' 80-pixel window (at most 4 times: a minimum under 20 pixels counts as 20); it finds
// some faces down to 0.65 of the minimum size, faces well below it not, and faces up to the
// frame's shorter side (the benchmark's close-ups, in portrait and landscape).
class HogFaceDetector final : public FaceScanner {
public:
    HogFaceDetector();
    ~HogFaceDetector() override;

    std::vector<CGRect> detect(const CVPixelBuffer& frame, UIImageOrientation orientation, double minFaceSize,
                               std::optional<Error>& error) override;

private:
    struct Workspace;
    WorkspacePool<Workspace> workspaces_;
};
