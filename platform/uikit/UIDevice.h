#pragma once

#include <atomic>
#include <memory>

#include "uikit/UIDeviceOrientation.h"

class SimulatedDevice;

// Any thread.
// The device the process runs on. Its orientation is set by the simulator.
class UIDevice {
public:
    static const std::shared_ptr<UIDevice>& currentDevice();

    UIDeviceOrientation orientation() const { return static_cast<UIDeviceOrientation>(orientation_.load()); }

private:
    friend class SimulatedDevice;
    void setOrientation(UIDeviceOrientation orientation) { orientation_.store(static_cast<int>(orientation)); }

    std::atomic<int> orientation_{static_cast<int>(UIDeviceOrientation::portrait)};
};
