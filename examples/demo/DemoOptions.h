#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "uikit/UIDeviceOrientation.h"

// Main thread.
// What the demo's command line asks for, read with CLI11.
struct DemoOptions {
    // The pictures the front camera plays in a loop; empty: the samples (a scene, a person, the
    // scene again).
    std::vector<std::string> frames;
    double fps = 30;
    UIDeviceOrientation orientation = UIDeviceOrientation::portrait;
    CGFloat scale = 3;
    double tapEvery = 1;
    int retake = 0;
    int attempts = 10;
    bool quiet = false;
    std::optional<std::string> screenshots;
    std::string out = "approved.png";

    // The options of the command line, or the exit status when the program is to stop at once:
    // 0 after --help, 2 after a bad argument (the message is written to standard error).
    struct Parsed;
    static Parsed parse(int argc, char** argv);
};

struct DemoOptions::Parsed {
    std::optional<DemoOptions> options;
    int exitStatus = 0;
};
