#pragma once

#include <atomic>
#include <memory>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGRect.h"

class SimulatedDevice;

// Any thread.
// A screen of the device; its scale is the number of pixels per point.
class UIScreen {
public:
    static const std::shared_ptr<UIScreen>& mainScreen();

    CGFloat scale() const { return scale_.load(); }
    // The screen in points: origin zero, 390 x 844 unless the simulator sets another size.
    CGRect bounds() const { return CGRectMake(0, 0, width_.load(), height_.load()); }

private:
    friend class SimulatedDevice;
    void setScale(CGFloat scale) { scale_.store(scale); }
    void setSize(CGFloat width, CGFloat height) {
        width_.store(width);
        height_.store(height);
    }

    std::atomic<CGFloat> scale_{2.0};
    std::atomic<CGFloat> width_{390};
    std::atomic<CGFloat> height_{844};
};
