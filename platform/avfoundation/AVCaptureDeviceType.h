#pragma once

#include <string>

// Any thread (constants).
// The kind of camera a capture device is.
using AVCaptureDeviceType = std::string;

inline const AVCaptureDeviceType AVCaptureDeviceTypeBuiltInWideAngleCamera = "AVCaptureDeviceTypeBuiltInWideAngleCamera";
inline const AVCaptureDeviceType AVCaptureDeviceTypeBuiltInUltraWideCamera = "AVCaptureDeviceTypeBuiltInUltraWideCamera";
inline const AVCaptureDeviceType AVCaptureDeviceTypeBuiltInTelephotoCamera = "AVCaptureDeviceTypeBuiltInTelephotoCamera";
