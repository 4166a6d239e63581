#pragma once

#include <string>

// Any thread (constants).
// The frame size a capture session delivers:
//   Low 192x144, Medium 480x360, High 1280x720, 640x480, 1280x720.
// A session with no preset set (the empty preset) delivers the size of High.
using AVCaptureSessionPreset = std::string;

inline const AVCaptureSessionPreset AVCaptureSessionPresetLow = "AVCaptureSessionPresetLow";
inline const AVCaptureSessionPreset AVCaptureSessionPresetMedium = "AVCaptureSessionPresetMedium";
inline const AVCaptureSessionPreset AVCaptureSessionPresetHigh = "AVCaptureSessionPresetHigh";
inline const AVCaptureSessionPreset AVCaptureSessionPreset640x480 = "AVCaptureSessionPreset640x480";
inline const AVCaptureSessionPreset AVCaptureSessionPreset1280x720 = "AVCaptureSessionPreset1280x720";
