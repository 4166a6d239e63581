#include "uikit/UIApplication.h"

const std::shared_ptr<UIApplication>& UIApplication::sharedApplication() {
    // Never destroyed: threads may still use it while the process exits.
    static const auto* const application = new std::shared_ptr<UIApplication>(std::make_shared<UIApplication>());
    return *application;
}
