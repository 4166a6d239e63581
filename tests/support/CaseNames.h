/*
 * Gives each value of the orientation, camera position, pixel format and session preset types a
 * word that a parameterized test name can carry. Each of() overload switches over the known cases.
 * A value outside them falls back to raw(), so an integer cast into the enumeration still gets a
 * distinct name. The two-argument of() joins a device orientation and a status bar orientation
 * into one name.
 */
#pragma once

#include <string>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "avfoundation/AVCaptureSessionPreset.h"
#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIDeviceOrientation.h"
#include "uikit/UIImageOrientation.h"
#include "uikit/UIInterfaceOrientation.h"

// Any thread.
// Names for the cases of parameterized tests: each value as a word a test name can carry
// ("LandscapeLeft", "FaceUp"), and "Raw" with the number for a raw value outside its enumeration.
namespace CaseNames {

// Test names take no minus sign, so a negative value spells it out: -3 gives "RawMinus3" and 7
// gives "Raw7".
inline std::string raw(int value) {
    return value < 0 ? "RawMinus" + std::to_string(-value) : "Raw" + std::to_string(value);
}

inline std::string of(UIDeviceOrientation orientation) {
    switch (orientation) {
        case UIDeviceOrientation::unknown:
            return "Unknown";
        case UIDeviceOrientation::portrait:
            return "Portrait";
        case UIDeviceOrientation::portraitUpsideDown:
            return "PortraitUpsideDown";
        case UIDeviceOrientation::landscapeLeft:
            return "LandscapeLeft";
        case UIDeviceOrientation::landscapeRight:
            return "LandscapeRight";
        case UIDeviceOrientation::faceUp:
            return "FaceUp";
        case UIDeviceOrientation::faceDown:
            return "FaceDown";
    }
    // Reached only by a value that no case matches, such as static_cast<UIDeviceOrientation>(9),
    // which is named "Raw9".
    return raw(static_cast<int>(orientation));
}

inline std::string of(UIInterfaceOrientation orientation) {
    switch (orientation) {
        case UIInterfaceOrientation::unknown:
            return "Unknown";
        case UIInterfaceOrientation::portrait:
            return "Portrait";
        case UIInterfaceOrientation::portraitUpsideDown:
            return "PortraitUpsideDown";
        case UIInterfaceOrientation::landscapeRight:
            return "LandscapeRight";
        case UIInterfaceOrientation::landscapeLeft:
            return "LandscapeLeft";
    }
    return raw(static_cast<int>(orientation));
}

inline std::string of(UIImageOrientation orientation) {
    switch (orientation) {
        case UIImageOrientation::up:
            return "Up";
        case UIImageOrientation::down:
            return "Down";
        case UIImageOrientation::left:
            return "Left";
        case UIImageOrientation::right:
            return "Right";
        case UIImageOrientation::upMirrored:
            return "UpMirrored";
        case UIImageOrientation::downMirrored:
            return "DownMirrored";
        case UIImageOrientation::leftMirrored:
            return "LeftMirrored";
        case UIImageOrientation::rightMirrored:
            return "RightMirrored";
    }
    return raw(static_cast<int>(orientation));
}

inline std::string of(AVCaptureDevicePosition position) {
    switch (position) {
        case AVCaptureDevicePosition::unspecified:
            return "Unspecified";
        case AVCaptureDevicePosition::back:
            return "Back";
        case AVCaptureDevicePosition::front:
            return "Front";
    }
    return raw(static_cast<int>(position));
}

// A pixel format by its layout: "BGRA32", "ARGB32", "RGB24", "OneComponent8".
inline std::string ofPixelFormat(OSType format) {
    switch (format) {
        case kCVPixelFormatType_32BGRA:
            return "BGRA32";
        case kCVPixelFormatType_32ARGB:
            return "ARGB32";
        case kCVPixelFormatType_24RGB:
            return "RGB24";
        case kCVPixelFormatType_OneComponent8:
            return "OneComponent8";
    }
    // Any other format is named by its integer value in decimal, so two different unknown formats
    // still get different names.
    return "Format" + std::to_string(format);
}

// A session preset without its prefix ("Medium"), "NoPreset" for the empty one.
inline std::string ofPreset(const AVCaptureSessionPreset& preset) {
    const std::string prefix = "AVCaptureSessionPreset";
    // Without this the empty preset would give an empty name, and a test name cannot be empty.
    if (preset.empty()) {
        return "NoPreset";
    }
    // rfind from position 0 can only match at the start, so this is a prefix test:
    // "AVCaptureSessionPresetMedium" gives "Medium", and a preset without the prefix comes back
    // whole.
    return preset.rfind(prefix, 0) == 0 ? preset.substr(prefix.size()) : preset;
}

// A device held so, with the status bar so: "FaceUp_StatusBarPortrait".
inline std::string of(UIDeviceOrientation device, UIInterfaceOrientation statusBar) {
    // The underscore keeps the two parts apart: faceUp with portrait gives
    // "FaceUp_StatusBarPortrait".
    return of(device) + "_StatusBar" + of(statusBar);
}

}  // namespace CaseNames
