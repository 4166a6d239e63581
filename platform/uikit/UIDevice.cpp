#include "uikit/UIDevice.h"

const std::shared_ptr<UIDevice>& UIDevice::currentDevice() {
    // Never destroyed: threads may still use it while the process exits.
    static const auto* const device = new std::shared_ptr<UIDevice>(std::make_shared<UIDevice>());
    return *device;
}
