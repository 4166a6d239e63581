#pragma once

#include <atomic>
#include <memory>

#include "coregraphics/CGFloat.h"

class SimulatedDevice;

// Any thread.
// A screen of the device; its scale is the number of pixels per point.
class UIScreen {
public:
    static const std::shared_ptr<UIScreen>& mainScreen();

    CGFloat scale() const { return scale_.load(); }

private:
    friend class SimulatedDevice;
    void setScale(CGFloat scale) { scale_.store(scale); }

    std::atomic<CGFloat> scale_{2.0};
};
