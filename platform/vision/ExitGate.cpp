#include "vision/ExitGate.h"

#include <cstdlib>

ExitGate& ExitGate::shared() {
    static ExitGate* const gate = new ExitGate();
    return *gate;
}

void ExitGate::arm() {
    const std::lock_guard lock(mutex_);
    if (!armed_) {
        armed_ = true;
        std::atexit(&ExitGate::close);
    }
}

void ExitGate::close() {
    ExitGate& gate = shared();
    std::unique_lock lock(gate.mutex_);
    gate.closed_ = true;
    // A call that never returns (its thread stopped by a debugger, say) must not hang exit.
    gate.idle_.wait_for(lock, kLongestWait, [&] { return gate.inside_ == 0; });
}

ExitGate::Pass::Pass(ExitGate& gate) : gate_(gate) {
    const std::lock_guard lock(gate_.mutex_);
    admitted_ = !gate_.closed_;
    if (admitted_) {
        ++gate_.inside_;
    }
}

ExitGate::Pass::~Pass() {
    if (!admitted_) {
        return;
    }
    const std::lock_guard lock(gate_.mutex_);
    if (--gate_.inside_ == 0) {
        gate_.idle_.notify_all();
    }
}
