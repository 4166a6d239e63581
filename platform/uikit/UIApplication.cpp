#include "uikit/UIApplication.h"

#include <algorithm>

#include "uikit/UIWindow.h"

const std::shared_ptr<UIApplication>& UIApplication::sharedApplication() {
    // Made once and never destroyed: it outlives every window and every thread that asks.
    static const auto* const application = new std::shared_ptr<UIApplication>(new UIApplication());
    return *application;
}

std::vector<std::shared_ptr<UIWindow>> UIApplication::windows() const {
    return windows_;
}

std::shared_ptr<UIWindow> UIApplication::keyWindow() const {
    return keyWindow_.lock();
}

void UIApplication::makeKeyAndVisible(const std::shared_ptr<UIWindow>& window) {
    if (std::find(windows_.begin(), windows_.end(), window) == windows_.end()) {
        windows_.push_back(window);
    }
    keyWindow_ = window;
}

void UIApplication::removeAllWindows() {
    auto windows = std::move(windows_);  // released after the list is empty
    windows_.clear();
    keyWindow_.reset();
}
