#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "RecordingViewController.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIWindow.h"

// Main thread.
// A key window whose root is a recording controller "root" that has appeared; the log starts
// empty. Tears down by forgetting every window once the transitions under way have finished.
class WindowFixture : public testing::Test {
protected:
    void SetUp() override {
        window = UIWindow::create();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
        settle();
        log->clear();
    }

    void TearDown() override { SimulatedScreen::reset(); }

    std::shared_ptr<RecordingViewController> controller(const std::string& name) {
        return std::make_shared<RecordingViewController>(name, log);
    }

    // Runs what the main queue holds (the later halves of transitions).
    static void settle() { RunLoop::main().drain(); }

    std::shared_ptr<RecordingViewController::Log> log =
        std::make_shared<RecordingViewController::Log>();
    std::shared_ptr<RecordingViewController> root = controller("root");
    std::shared_ptr<UIWindow> window;
};
