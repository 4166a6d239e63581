#pragma once

#include <memory>

#include "HostApp.h"
#include "Screens/CameraViewController.h"
#include "uikit/UIViewController.h"

// Main thread.
// The framework's two screens as the screens tests find them: the camera screen by its class,
// the review screen by the object runtime's name of its class. Only for tests that link the
// framework's classes (HostApp itself sees the public interface only).

// The review screen's class in the object runtime.
inline constexpr const char* kReviewScreen = "Quorel.PhotoViewController";

// The controller as the camera screen, or null when it is not one.
inline std::shared_ptr<CameraViewController> asCameraScreen(const std::shared_ptr<UIViewController>& controller) {
    return std::dynamic_pointer_cast<CameraViewController>(controller);
}

// Pumps the main run loop until the review screen is on top; false after HostApp's timeout.
inline bool waitForReviewScreen() {
    return HostApp::pumpUntil([] { return HostApp::classNameOf(HostApp::top()) == kReviewScreen; });
}
