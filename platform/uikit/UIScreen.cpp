#include "uikit/UIScreen.h"

const std::shared_ptr<UIScreen>& UIScreen::mainScreen() {
    // Never destroyed: threads may still use it while the process exits.
    static const auto* const screen = new std::shared_ptr<UIScreen>(std::make_shared<UIScreen>());
    return *screen;
}
