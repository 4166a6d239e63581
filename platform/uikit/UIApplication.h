#pragma once

#include <atomic>
#include <memory>
#include <vector>

#include "uikit/UIInterfaceOrientation.h"

class SimulatedDevice;
class UIWindow;

// Main thread (the simulator may set the status-bar orientation from any thread).
// The running application.
class UIApplication {
public:
    static const std::shared_ptr<UIApplication>& sharedApplication();

    // The visible windows, in the order they were made visible. Main thread.
    std::vector<std::shared_ptr<UIWindow>> windows() const;
    // The key window, if any. Main thread.
    std::shared_ptr<UIWindow> keyWindow() const;

    UIInterfaceOrientation statusBarOrientation() const {
        return static_cast<UIInterfaceOrientation>(statusBarOrientation_.load());
    }

private:
    friend class SimulatedDevice;
    friend class UIWindow;
    friend class SimulatedScreen;
    // Called by UIWindow: lists the window (once) and makes it key.
    void makeKeyAndVisible(const std::shared_ptr<UIWindow>& window);
    // Called by the simulator between tests: forgets every window.
    void removeAllWindows();
    void setStatusBarOrientation(UIInterfaceOrientation orientation) {
        statusBarOrientation_.store(static_cast<int>(orientation));
    }

    std::vector<std::shared_ptr<UIWindow>> windows_;
    std::weak_ptr<UIWindow> keyWindow_;
    std::atomic<int> statusBarOrientation_{static_cast<int>(UIInterfaceOrientation::portrait)};
};
