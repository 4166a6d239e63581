#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>

// Main thread only, except stop() and wake(), which any thread may call.
// The main thread's loop: it runs the main queue's blocks in order. Tests pump it to let the
// main queue's work run. It lives for the whole process.
class RunLoop {
public:
    static RunLoop& main();

    // Runs blocks as they come until stop() is called.
    void run();
    // Makes run() return after the block it is running.
    void stop();
    // Runs blocks until the predicate holds or the timeout passes; returns the predicate.
    bool runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout);
    // Runs blocks for the given time.
    void runFor(std::chrono::milliseconds duration);
    // Runs the blocks queued now (and any they queue meanwhile, until the queue is empty);
    // returns how many ran.
    std::size_t drain();

    // Called by the main queue when a block arrives, and by stop().
    void wake();

private:
    RunLoop() = default;
    // Runs one block, waiting for one until the deadline; returns whether one ran.
    bool runOne(std::chrono::steady_clock::time_point deadline);
    void requireMainThread(const char* what) const;

    std::mutex mutex_;
    std::condition_variable wakeup_;
    unsigned long wakeups_ = 0;
    bool stopRequested_ = false;
};
