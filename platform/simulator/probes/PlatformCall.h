#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "uikit/UIImageOrientation.h"
#include "vision/FaceDetectorOptions.h"

class DispatchQueue;

// Any thread (a value).
// One platform call a probe saw: what was called, on what, from where, and how long the platform
// took to answer.
struct PlatformCall {
    // "Class::function", e.g. "AVCaptureSession::beginConfiguration".
    std::string name;
    // The object called; none for a class function.
    const void* receiver = nullptr;
    bool onMainThread = false;
    // The queue whose block made the call; none outside a queue's block.
    std::shared_ptr<DispatchQueue> queue;
    // From the call's entry into the platform to its return.
    std::chrono::steady_clock::duration duration{};
    // FaceDetector::results: the options of the detector asked.
    std::optional<FaceDetectorOptions> detectorOptions;
    // FaceDetector::results: the orientation of the image asked about.
    std::optional<UIImageOrientation> imageOrientation;
};
