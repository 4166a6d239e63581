#include "vision/ExitGate.h"

#include <cstdlib>

ExitGate& ExitGate::shared() {
    static ExitGate* const gate = new ExitGate();
    return *gate;
}

void ExitGate::arm() {
    // The gate is one for the process: its handler is registered by the first call.
    static const bool registered = (std::atexit(&ExitGate::close), true);
    (void)registered;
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
