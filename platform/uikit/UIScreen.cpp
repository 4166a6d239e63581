#include "uikit/UIScreen.h"

const std::shared_ptr<UIScreen>& UIScreen::mainScreen() {
    // Never destroyed: any thread may ask for the scale until the process ends.
    static const auto* const screen = new std::shared_ptr<UIScreen>(new UIScreen());
    return *screen;
}
