#pragma once

#include <string>

// Where a camera sits on the device, by raw value. Other raw values can be stored.
enum class AVCaptureDevicePosition : int {
    unspecified = 0,
    back = 1,
    front = 2,
};

// The text form of a position, for diagnostics: "unspecified", "back", "front", or the raw
// value for any other.
inline std::string to_string(AVCaptureDevicePosition position) {
    switch (position) {
        case AVCaptureDevicePosition::unspecified:
            return "unspecified";
        case AVCaptureDevicePosition::back:
            return "back";
        case AVCaptureDevicePosition::front:
            return "front";
    }
    return std::to_string(static_cast<int>(position));
}
