#include "uikit/UIApplication.h"

const std::shared_ptr<UIApplication>& UIApplication::sharedApplication() {
    static const std::shared_ptr<UIApplication> application = std::make_shared<UIApplication>();
    return application;
}
