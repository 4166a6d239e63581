#include "reactive/Subscription.h"

#include <algorithm>
#include <iterator>
#include <utility>

void Subscription::dispose() {
    std::function<void()> teardown;
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.exchange(true, std::memory_order_acq_rel)) {
            teardown = std::move(teardown_);
        }
    }
    // Outside the lock: the teardown may release handlers whose destructors dispose more.
    if (teardown) {
        teardown();
        teardown = nullptr;
    }
    std::unique_lock lock(mutex_);
    if (!runsElsewhereLocked()) {
        return;
    }
    lock.unlock();
    // Blocked from here: a dispose that waits for a handler running on this thread stops waiting.
    const BlockingWait blocked;
    lock.lock();
    ++disposers_;
    changed_.wait(lock, [&] { return !runsElsewhereLocked(); });
    --disposers_;
}

void Subscription::setTeardown(std::function<void()> teardown) {
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.load(std::memory_order_relaxed)) {
            teardown_ = std::move(teardown);
            return;
        }
    }
    teardown();
}

Subscription::Gate::Gate(Subscription& s) : subscription(s), entered(s.enter()) {
    if (entered) {
        BlockingWait::watch(*this);
    }
}

Subscription::Gate::~Gate() {
    if (entered) {
        BlockingWait::unwatch(*this);
        subscription.leave();
    }
}

void Subscription::Gate::threadBlocks() { subscription.wakeDisposers(); }

bool Subscription::enter() {
    std::lock_guard lock(mutex_);
    if (disposed_.load(std::memory_order_relaxed)) {
        return false;
    }
    calls_.push_back({std::this_thread::get_id(), &BlockingWait::state()});
    return true;
}

void Subscription::leave() {
    std::lock_guard lock(mutex_);
    const auto self = std::this_thread::get_id();
    const auto call = std::find_if(calls_.rbegin(), calls_.rend(), [&](const Call& c) { return c.thread == self; });
    calls_.erase(std::next(call).base());
    if (disposers_ > 0) {
        changed_.notify_all();
    }
}

bool Subscription::runsElsewhereLocked() const {
    const auto self = std::this_thread::get_id();
    return std::any_of(calls_.begin(), calls_.end(),
                       [&](const Call& c) { return c.thread != self && c.blocked->load() == 0; });
}

void Subscription::wakeDisposers() {
    std::lock_guard lock(mutex_);
    if (disposers_ > 0) {
        changed_.notify_all();
    }
}
