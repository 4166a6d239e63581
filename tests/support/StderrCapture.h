#pragma once

#include "support/OutputCapture.h"

// Main thread (the test's thread); the lines it captures may come from any thread.
// Captures what the process writes to standard error between construction and text() or
// lines().
class StderrCapture : public OutputCapture {
public:
    StderrCapture() : OutputCapture(Stream::standardError) {}
};
