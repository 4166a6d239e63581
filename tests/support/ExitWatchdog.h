#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

// The child process of a death test (its main thread).
// Runs `body` and then exits the process with status 0, unless the body exits first. A child
// that hangs is ended by SIGALRM after the timeout, so the test's exit-status check fails
// instead of waiting forever:
//     EXPECT_EXIT(runThenExit([] { ... }), testing::ExitedWithCode(0), "");
[[noreturn]] inline void runThenExit(const std::function<void()>& body,
                                     std::chrono::seconds timeout = std::chrono::seconds(60)) {
    alarm(static_cast<unsigned>(timeout.count()));
    body();
    std::exit(0);
}
