#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>

#include "dispatch/BlockingWait.h"

// Any thread.
// The shared state of one subscription: whether it is disposed, the one teardown that detaches
// it from its source, and how many calls of its handler are in progress. The handler is only
// ever called through run(), which refuses once the subscription is disposed; dispose() runs the
// teardown once and returns when no call of the handler is in progress on another thread.
class Subscription {
public:
    Subscription() = default;
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;

    bool isDisposed() const { return disposed_.load(); }

    // Marks the subscription disposed and runs the teardown, once, on the first calling thread.
    // Every call then waits until no handler call is in progress on another thread, so that
    // once it returns no handler runs. It does not wait for a call on the calling thread (a
    // handler may dispose its own subscription), nor for one whose thread is blocked in a
    // platform wait (a sync, another dispose, a capture session's stop): that call has visibly
    // started, and waiting for it could deadlock.
    void dispose();

    // Gives the subscription the action that detaches it from its source; runs it at once
    // when the subscription is already disposed.
    void setTeardown(std::function<void()> teardown);

    // Calls the handler through `call` unless the subscription is disposed: checking and
    // starting are one step for dispose(), which does not return while the call runs on
    // another thread (see dispose()).
    template <class Call>
    void run(Call&& call) {
        const Gate gate(*this);
        if (gate.entered) {
            call();
        }
    }

private:
    // One handler call, on the calling thread's stack: entered unless disposed, and parked
    // while its thread is blocked in a platform wait.
    class Gate : public BlockingWait::Watcher {
    public:
        explicit Gate(Subscription& subscription);
        ~Gate();
        void threadBlocks() override;
        void threadUnblocks() override;

        Subscription& subscription;
        const bool entered;
    };

    bool enter();
    // A call ended or parked: lets waiting disposers look again.
    void wakeDisposers();

    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<bool> disposed_{false};
    std::function<void()> teardown_;
    std::atomic<int> active_{0};     // calls in progress
    std::atomic<int> parked_{0};     // of those, calls whose thread is blocked
    std::atomic<int> disposers_{0};  // dispose() calls waiting for the calls to end or park
};
