#include "StoryboardTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "foundation/ClassRegistry.h"

static const bool storyTestControllerRegistered = ClassRegistry::shared().registerClass(
    runtimeClassOf<StoryTestController>("StoryTestController", "UIViewController")
        .addOutlet("panel",
                   outletOf<StoryTestController, UIView>("UIView", &StoryTestController::setPanel))
        .addOutlet("picture", outletOf<StoryTestController, UIImageView>(
                                  "UIImageView", &StoryTestController::setPicture, false))
        .addAction("okPressed:", actionOf(&StoryTestController::okPressed)));

static const bool moduleControllerRegistered = ClassRegistry::shared().registerClass(
    runtimeClassOf<ModuleController>("Tests.ModuleController", "UIViewController"));

std::vector<std::string> stderrLinesOf(const std::function<void()>& action) {
    std::fflush(stderr);
    testing::internal::CaptureStderr();
    action();
    std::fflush(stderr);
    std::istringstream stream(testing::internal::GetCapturedStderr());
    std::vector<std::string> lines;
    for (std::string line; std::getline(stream, line);) {
        lines.push_back(line);
    }
    return lines;
}
