#include "reactive/Subscription.h"

#include <utility>

void Subscription::dispose() {
    std::function<void()> teardown;
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.exchange(true)) {
            teardown = std::move(teardown_);
        }
    }
    // Outside the lock: the teardown may release handlers whose destructors dispose more.
    if (teardown) {
        teardown();
        teardown = nullptr;
    }
    // No call enters from here on: it sees `disposed_`, or this sees it in `active_`.
    if (active_.load() == 0) {
        return;
    }
    // Blocked from here, which parks the calls on this thread too: a dispose waiting for them
    // stops waiting.
    const BlockingWait blocked;
    std::unique_lock lock(mutex_);
    disposers_.fetch_add(1);
    changed_.wait(lock, [&] { return active_.load() <= parked_.load(); });
    disposers_.fetch_sub(1);
}

void Subscription::setTeardown(std::function<void()> teardown) {
    {
        std::lock_guard lock(mutex_);
        if (!disposed_.load()) {
            teardown_ = std::move(teardown);
            return;
        }
    }
    teardown();
}

bool Subscription::enter() {
    active_.fetch_add(1);
    if (!disposed_.load()) {
        return true;
    }
    active_.fetch_sub(1);
    wakeDisposers();
    return false;
}

void Subscription::wakeDisposers() {
    if (disposers_.load() > 0) {
        std::lock_guard lock(mutex_);
        changed_.notify_all();
    }
}

Subscription::Gate::Gate(Subscription& s) : subscription(s), entered(s.enter()) {
    if (entered) {
        BlockingWait::watch(*this);
    }
}

Subscription::Gate::~Gate() {
    if (entered) {
        BlockingWait::unwatch(*this);
        subscription.active_.fetch_sub(1);
        subscription.wakeDisposers();
    }
}

void Subscription::Gate::threadBlocks() {
    subscription.parked_.fetch_add(1);
    subscription.wakeDisposers();
}

void Subscription::Gate::threadUnblocks() { subscription.parked_.fetch_sub(1); }
