#pragma once

// Whether a face detector reports facial landmarks (eyes, ears, nose, mouth, cheeks).
enum class FaceDetectorLandmarkMode : int {
    none = 1,
    all = 2,
};
