#pragma once

#include <memory>
#include <string>
#include <vector>

#include "uikit/UIViewController.h"

// Main thread.
// A view controller that writes its view loading and appearance calls, "<name>.<call>", into a
// log that several controllers share.
class RecordingViewController : public UIViewController {
public:
    using Log = std::vector<std::string>;

    RecordingViewController(std::string name, std::shared_ptr<Log> log)
        : name_(std::move(name)), log_(std::move(log)) {}

    void viewDidLoad() override { record("viewDidLoad"); }
    void viewWillAppear(bool animated) override { record("viewWillAppear", animated); }
    void viewDidAppear(bool animated) override { record("viewDidAppear", animated); }
    void viewWillDisappear(bool animated) override { record("viewWillDisappear", animated); }
    void viewDidDisappear(bool animated) override { record("viewDidDisappear", animated); }

private:
    // The animated flag shows only when it is off.
    void record(const std::string& call, bool animated = true) {
        log_->push_back(name_ + "." + call + (animated ? "" : "(not animated)"));
    }

    std::string name_;
    std::shared_ptr<Log> log_;
};
