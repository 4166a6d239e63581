#pragma once

#include <atomic>
#include <memory>

#include "uikit/UIInterfaceOrientation.h"

class SimulatedDevice;

// Main thread (the simulator may set the status-bar orientation from any thread).
// The running application.
class UIApplication {
public:
    static const std::shared_ptr<UIApplication>& sharedApplication();

    UIInterfaceOrientation statusBarOrientation() const {
        return static_cast<UIInterfaceOrientation>(statusBarOrientation_.load());
    }

private:
    friend class SimulatedDevice;
    void setStatusBarOrientation(UIInterfaceOrientation orientation) {
        statusBarOrientation_.store(static_cast<int>(orientation));
    }

    std::atomic<int> statusBarOrientation_{static_cast<int>(UIInterfaceOrientation::portrait)};
};
