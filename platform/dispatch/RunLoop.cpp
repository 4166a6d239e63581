/*
 * Drives the main queue from the main thread. Each pump method calls runOne, which either runs one
 * main-queue block or sleeps on a condition variable until a wake or the deadline. wake and stop
 * bump a counter under the mutex, and run consumes a stop by clearing its flag.
 */
#include "dispatch/RunLoop.h"

#include <optional>

#include "dispatch/DispatchQueue.h"
#include "foundation/FatalError.h"
#include "foundation/Thread.h"

RunLoop& RunLoop::main() {
    // Never destroyed: threads may still wake it while the process exits.
    static RunLoop* const loop = new RunLoop();
    return *loop;
}

void RunLoop::requireMainThread(const char* what) const {
    if (!Thread::isMainThread()) {
        fatalError(std::string("RunLoop::") + what + " called off the main thread", __FILE__, __LINE__);
    }
}

void RunLoop::wake() {
    std::lock_guard lock(mutex_);
    ++wakeups_;
    wakeup_.notify_all();
}

void RunLoop::stop() {
    std::lock_guard lock(mutex_);
    stopRequested_ = true;
    ++wakeups_;
    wakeup_.notify_all();
}

bool RunLoop::runOne(std::chrono::steady_clock::time_point deadline) {
    unsigned long seen;
    {
        std::lock_guard lock(mutex_);
        // The count is sampled before the queue is checked. If a block is pushed and wakes the
        // loop after the empty check, wakeups_ differs from seen and the wait ends at once.
        seen = wakeups_;
    }
    if (auto work = DispatchQueue::main()->takeMainBlock()) {
        DispatchQueue::runMainBlock(*work);
        return true;
    }
    std::unique_lock lock(mutex_);
    wakeup_.wait_until(lock, deadline, [&] { return wakeups_ != seen; });
    return false;
}

void RunLoop::run() {
    requireMainThread("run");
    for (;;) {
        {
            std::lock_guard lock(mutex_);
            if (stopRequested_) {
                // Clearing the flag lets a later run() start afresh; a stop() made before run()
                // makes run return at once.
                stopRequested_ = false;
                return;
            }
        }
        // The 100 ms only bounds each sleep, since stop and new blocks wake the loop anyway.
        runOne(std::chrono::steady_clock::now() + std::chrono::milliseconds(100));
    }
}

bool RunLoop::runUntil(const std::function<bool()>& predicate, std::chrono::milliseconds timeout) {
    requireMainThread("runUntil");
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!predicate()) {
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) {
            // Checking once more at the deadline counts a change made at the last moment.
            return predicate();
        }
        // The predicate may turn true on another thread without a block arriving: look again
        // at least every millisecond.
        runOne(std::min(deadline, now + std::chrono::milliseconds(1)));
    }
    return true;
}

void RunLoop::runFor(std::chrono::milliseconds duration) {
    requireMainThread("runFor");
    const auto deadline = std::chrono::steady_clock::now() + duration;
    while (std::chrono::steady_clock::now() < deadline) {
        runOne(deadline);
    }
}

std::size_t RunLoop::drain() {
    requireMainThread("drain");
    std::size_t count = 0;
    // Blocks queued by a running block are taken in this same loop. drain never waits, and it ends
    // once the queue is empty.
    while (auto work = DispatchQueue::main()->takeMainBlock()) {
        DispatchQueue::runMainBlock(*work);
        ++count;
    }
    return count;
}
