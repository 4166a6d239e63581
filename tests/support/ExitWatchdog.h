#pragma once

#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <functional>

// The child process of a death test (its main thread).

// Ends the process by SIGALRM after the timeout, so that a child that would hang fails the
// death test instead of waiting forever.
inline void startWatchdog(std::chrono::seconds timeout = std::chrono::seconds(60)) {
    alarm(static_cast<unsigned>(timeout.count()));
}

// Runs `body` under the watchdog, then exits the process with status 0 unless the body exited
// first:
//     EXPECT_EXIT(runThenExit([] { ... }), testing::ExitedWithCode(0), "");
[[noreturn]] inline void runThenExit(const std::function<void()>& body,
                                     std::chrono::seconds timeout = std::chrono::seconds(60)) {
    startWatchdog(timeout);
    body();
    std::exit(0);
}
