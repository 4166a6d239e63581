#pragma once

#include <string_view>

#include "foundation/Print.h"

// Main thread (print() calls its filter from any thread, one line at a time).
// While it lives, print() drops the framework's per-frame diagnostic lines and writes every other
// line to standard output as it is.
class QuietOutput {
public:
    QuietOutput();
    // Gives print() back the sink it had before.
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

    // Whether the line is one the framework writes for a single camera frame.
    static bool isPerFrameLine(std::string_view line);

private:
    PrintSink previous_;
};
