#pragma once

// How an image's pixels are turned and mirrored to stand upright, by raw value.
enum class UIImageOrientation : int {
    up = 0,
    down = 1,
    left = 2,
    right = 3,
    upMirrored = 4,
    downMirrored = 5,
    leftMirrored = 6,
    rightMirrored = 7,
};
