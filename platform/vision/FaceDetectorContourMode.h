#pragma once

// Whether a face detector reports the contours of a face and its features.
enum class FaceDetectorContourMode : int {
    none = 1,
    all = 2,
};
