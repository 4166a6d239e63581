/*
 * Registers UIAlertAction as a subclass of NSObject with the class registry during static
 * initialisation, and builds actions holding their title, style and handler.
 */
#include "uikit/UIAlertAction.h"

#include "foundation/ClassRegistry.h"

namespace {

// Binding the result to a namespace-scope constant forces the registration to run at load time.
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(
    runtimeClassOf<UIAlertAction>("UIAlertAction", "NSObject"));

}  // namespace

std::shared_ptr<UIAlertAction> UIAlertAction::actionWithTitle(std::string title,
                                                              UIAlertActionStyle style,
                                                              Handler handler) {
    return std::make_shared<UIAlertAction>(std::move(title), style, std::move(handler));
}

UIAlertAction::UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler)
    : title_(std::move(title)), style_(style), handler_(std::move(handler)) {}
