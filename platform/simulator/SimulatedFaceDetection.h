#pragma once

#include <string>

// Any thread.
// The test's and the demo's switch over the on-device face detector: make every detection fail
// with a given description, or let it look at the images again.
class SimulatedFaceDetection {
public:
    static void failWith(const std::string& description);
    static void succeed();
};
