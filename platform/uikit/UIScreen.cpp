#include "uikit/UIScreen.h"

const std::shared_ptr<UIScreen>& UIScreen::mainScreen() {
    static const std::shared_ptr<UIScreen> screen = std::make_shared<UIScreen>();
    return screen;
}
