#include "uikit/UIDevice.h"

const std::shared_ptr<UIDevice>& UIDevice::currentDevice() {
    static const std::shared_ptr<UIDevice> device = std::make_shared<UIDevice>();
    return device;
}
