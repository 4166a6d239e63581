#pragma once

// What a face detector favours: speed, or finding more faces for more work.
enum class FaceDetectorPerformanceMode : int {
    fast = 1,
    accurate = 2,
};
