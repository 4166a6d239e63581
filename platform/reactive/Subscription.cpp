#include "reactive/Subscription.h"

#include <utility>

void Subscription::dispose() {
    std::function<void()> teardown;
    {
        std::lock_guard lock(mutex_);
        if (disposed_.exchange(true, std::memory_order_acq_rel)) {
            return;
        }
        teardown = std::move(teardown_);
    }
    // Outside the lock: the teardown may release handlers whose destructors dispose more.
    if (teardown) {
        teardown();
    }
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
