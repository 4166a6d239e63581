/*
 * Creates windows, holds each window's root view controller, and tells that controller when its
 * view starts or stops being the window's content. Until makeKeyAndVisible first runs, a root is
 * only stored. From then on, each change of root makes the old root disappear before the new one
 * appears.
 */
#include "uikit/UIWindow.h"

#include <utility>

#include "foundation/ClassRegistry.h"
#include "uikit/UIApplication.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewController.h"

namespace {

[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(runtimeClassOf<UIWindow>("UIWindow", "UIView"));

}  // namespace

std::shared_ptr<UIWindow> UIWindow::create() {
    return create(UIScreen::mainScreen()->bounds());
}

std::shared_ptr<UIWindow> UIWindow::create(CGRect frame) {
    return std::make_shared<UIWindow>(frame);
}

void UIWindow::setRootViewController(std::shared_ptr<UIViewController> controller) {
    // Setting the current root again sends no appearance calls.
    if (controller == rootViewController_) {
        return;
    }
    auto old = std::exchange(rootViewController_, std::move(controller));
    if (!visible_) {
        return;
    }
    if (old) {
        old->disappearAsRoot();
    }
    if (rootViewController_) {
        rootViewController_->appearAsRoot(*this);
    }
}

void UIWindow::makeKeyAndVisible() {
    UIApplication::sharedApplication()->makeKeyAndVisible(sharedAs<UIWindow>());
    // Every call makes this window key again, but the root's view appears only on the first call.
    if (!visible_) {
        visible_ = true;
        if (rootViewController_) {
            rootViewController_->appearAsRoot(*this);
        }
    }
}

bool UIWindow::isKeyWindow() const {
    return UIApplication::sharedApplication()->keyWindow().get() == this;
}
