#pragma once

#include <functional>
#include <memory>
#include <string>

#include "foundation/NSObject.h"
#include "uikit/UIAlertActionStyle.h"

// Main thread.
// One button of an alert: a title, a style and a handler called with the action once the alert
// has been dismissed by a tap on it.
class UIAlertAction : public NSObject {
public:
    using Handler = std::function<void(const std::shared_ptr<UIAlertAction>& action)>;

    static std::shared_ptr<UIAlertAction> actionWithTitle(std::string title, UIAlertActionStyle style,
                                                          Handler handler);
    UIAlertAction(std::string title, UIAlertActionStyle style, Handler handler);

    const std::string& title() const { return title_; }
    UIAlertActionStyle style() const { return style_; }
    const Handler& handler() const { return handler_; }

private:
    std::string title_;
    UIAlertActionStyle style_;
    Handler handler_;
};
