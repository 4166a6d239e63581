#pragma once

#include <string>
#include <vector>

// Main thread (the test's thread); the lines it captures may come from any thread.
// Captures what the process writes to standard output between construction and lines().
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Stops capturing (once) and returns the text written meanwhile.
    const std::string& text();
    // The captured text split into lines (without their line feeds).
    std::vector<std::string> lines();

private:
    bool capturing_ = true;
    std::string text_;
};
