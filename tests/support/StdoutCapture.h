#pragma once

#include "support/OutputCapture.h"

// Main thread (the test's thread); the lines it captures may come from any thread.
// Captures what the process writes to standard output between construction and text() or
// lines().
class StdoutCapture : public OutputCapture {
public:
    StdoutCapture() : OutputCapture(Stream::standardOutput) {}
};
