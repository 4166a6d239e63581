#pragma once

#include <memory>

#include "uikit/UIView.h"

class UIViewController;

// Main thread.
// The root of a tree of views on the screen, filling it. It holds its root view controller and
// shows that controller's view; presented controllers' views are added above it. The
// application lists a window once it is made visible.
class UIWindow : public UIView {
public:
    // A window the size of the main screen.
    static std::shared_ptr<UIWindow> create();
    static std::shared_ptr<UIWindow> create(CGRect frame);
    using UIView::UIView;

    const std::shared_ptr<UIViewController>& rootViewController() const {
        return rootViewController_;
    }
    // Shows the controller's view as the window's content (the old root's view is removed).
    void setRootViewController(std::shared_ptr<UIViewController> controller);
    // Makes this the key window (the previous key window stops being key) and shows it; the
    // root controller's view appears.
    void makeKeyAndVisible();
    bool isKeyWindow() const;

private:
    std::shared_ptr<UIViewController> rootViewController_;
    bool visible_ = false;
};
