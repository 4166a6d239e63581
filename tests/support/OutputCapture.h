#pragma once

#include <string>
#include <vector>

// Main thread (the test's thread); the lines it captures may come from any thread.
// Captures what the process writes to standard output or standard error between construction
// and text() or lines(); the destructor stops it, so an assertion that returns early never
// leaves the stream captured.
class OutputCapture {
public:
    enum class Stream { standardOutput, standardError };

    explicit OutputCapture(Stream stream);
    ~OutputCapture();
    OutputCapture(const OutputCapture&) = delete;
    OutputCapture& operator=(const OutputCapture&) = delete;

    // Stops capturing (once) and returns the text written meanwhile.
    const std::string& text();
    // The captured text split into lines (without their line feeds).
    std::vector<std::string> lines();

private:
    const Stream stream_;
    bool capturing_ = true;
    std::string text_;
};
