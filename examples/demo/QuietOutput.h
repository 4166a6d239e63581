#pragma once

#include <string>
#include <thread>

// Main thread (its reader thread forwards what any thread writes).
// While it lives, standard output goes through a filter that drops the framework's per-frame
// diagnostic lines and passes every other line on as it is.
class QuietOutput {
public:
    QuietOutput();
    // Flushes what was written, puts standard output back and ends the reader thread.
    ~QuietOutput();
    QuietOutput(const QuietOutput&) = delete;
    QuietOutput& operator=(const QuietOutput&) = delete;

    // Whether the line is one the framework writes for a single camera frame.
    static bool isPerFrameLine(const std::string& line);

private:
    void forward(int from);

    int original_ = -1;  // the real standard output
    std::thread reader_;
};
