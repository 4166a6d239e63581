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

StderrCapture::StderrCapture() {
    std::fflush(stderr);
    testing::internal::CaptureStderr();
}

StderrCapture::~StderrCapture() {
    lines();
}

std::vector<std::string> StderrCapture::lines() {
    if (capturing_) {
        std::fflush(stderr);
        text_ = testing::internal::GetCapturedStderr();
        capturing_ = false;
    }
    std::vector<std::string> result;
    std::istringstream stream(text_);
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}
