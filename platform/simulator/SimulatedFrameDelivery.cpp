/*
 * Tracks one frame with three flags under one mutex and one condition variable: the camera side
 * calls markHanded and then finish, while waiters block on the same condition variable until
 * handed_ or isFinished_ is set.
 */
#include "simulator/SimulatedFrameDelivery.h"

bool SimulatedFrameDelivery::isFinished() const {
    std::lock_guard lock(mutex_);
    return isFinished_;
}

bool SimulatedFrameDelivery::wait(std::chrono::milliseconds timeout) const {
    std::unique_lock lock(mutex_);
    return finished_.wait_for(lock, timeout, [&] { return isFinished_; });
}

bool SimulatedFrameDelivery::wasDelivered() const {
    std::lock_guard lock(mutex_);
    return delivered_;
}

void SimulatedFrameDelivery::markHanded() {
    std::lock_guard lock(mutex_);
    handed_ = true;
    finished_.notify_all();
}

void SimulatedFrameDelivery::waitUntilHanded() const {
    std::unique_lock lock(mutex_);
    finished_.wait(lock, [&] { return handed_; });
}

// Also sets handed_, so a waitUntilHanded caller is released even when markHanded never ran.
void SimulatedFrameDelivery::finish(bool delivered) {
    std::lock_guard lock(mutex_);
    handed_ = true;
    isFinished_ = true;
    delivered_ = delivered;
    finished_.notify_all();
}
