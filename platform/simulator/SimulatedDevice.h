#pragma once

#include "coregraphics/CGFloat.h"
#include "uikit/UIDeviceOrientation.h"
#include "uikit/UIInterfaceOrientation.h"

// Any thread.
// The controls a test or the demo has over the device's state: how it is held, where the status
// bar stands, and the main screen's scale. Any raw value can be set, also ones outside the
// enumerations.
class SimulatedDevice {
public:
    static void setOrientation(UIDeviceOrientation orientation);
    static void setStatusBarOrientation(UIInterfaceOrientation orientation);
    static void setScreenScale(CGFloat scale);
    // The main screen's size in points.
    static void setScreenSize(CGFloat width, CGFloat height);
    // Portrait device and status bar, screen scale 2, screen 390 x 844 points.
    static void reset();
};
