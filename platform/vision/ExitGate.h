#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

// Any thread. Lives for the whole process (never destroyed).
// Keeps process exit from tearing a library's static state down under calls still running on
// other threads. Calls pass through the gate; once armed (after the library's lazily built state
// exists, so that its handler runs before that state's destructors), exit closes the gate: later
// calls are turned away and exit waits, for a bounded time, for the calls already inside.
class ExitGate {
public:
    static ExitGate& shared();

    // Registers the exit handler, once; call it after the state it protects has been built.
    void arm();

    // One call inside the gate while it lives; empty when the process is exiting.
    class Pass {
    public:
        explicit Pass(ExitGate& gate);
        ~Pass();
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const { return admitted_; }

    private:
        ExitGate& gate_;
        bool admitted_;
    };

private:
    ExitGate() = default;
    static void close();

    static constexpr std::chrono::seconds kLongestWait{2};
    std::mutex mutex_;
    std::condition_variable idle_;
    int inside_ = 0;
    bool closed_ = false;
};
