#include "Quorel/QuorelInit.h"

#include "Screens/CameraViewController.h"
#include "foundation/Bundle.h"
#include "uikit/UIStoryboard.h"

std::shared_ptr<QuorelInit>& QuorelInit::sharedSlot() {
    // Made once, also when first accesses race; it lives as long as the process.
    static auto* const slot = new std::shared_ptr<QuorelInit>(std::make_shared<QuorelInit>(Key{}));
    return *slot;
}

std::shared_ptr<QuorelInit> QuorelInit::shared() { return sharedSlot(); }

void QuorelInit::setShared(std::shared_ptr<QuorelInit> instance) {
    // The previous instance goes once the slot no longer holds it.
    const auto previous = std::exchange(sharedSlot(), std::move(instance));
}

void QuorelInit::start() {
    using MakeFromStoryboard = std::shared_ptr<CameraViewController> (*)(const NSCoder&);
    const auto bundle = bundleForFunction(static_cast<MakeFromStoryboard>(&CameraViewController::create));
    const auto storyboard = UIStoryboard::storyboardWithName("Storyboard", bundle);
    const auto cameraScreen = storyboard ? storyboard->instantiateViewControllerWithIdentifier("CameraViewController")
                                         : nullptr;
    if (presentingViewController_ && cameraScreen) {
        presentingViewController_->presentViewController(cameraScreen, true, nullptr);
    }
}
