#pragma once

#include <atomic>
#include <functional>
#include <mutex>

// Any thread.
// The shared state of one subscription: whether it is disposed, and the one teardown that
// detaches it from its source. Every stage of a subscribed chain holds it and tests it right
// before it calls a handler; dispose() runs the teardown once.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    bool isDisposed() const { return disposed_.load(std::memory_order_acquire); }

    // Marks the subscription disposed and runs the teardown, once, on the calling thread;
    // later calls do nothing. It never waits for a handler that runs on another thread.
    void dispose();

    // Gives the subscription the action that detaches it from its source; runs it at once
    // when the subscription is already disposed.
    void setTeardown(std::function<void()> teardown);

private:
    std::mutex mutex_;
    std::atomic<bool> disposed_{false};
    std::function<void()> teardown_;
};
