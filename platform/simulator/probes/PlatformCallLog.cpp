/*
 * Keeps one process-wide list of platform calls guarded by a mutex, plus a flag that only one live
 * log may set. Probes read the flag without locking before building a call, then append under the
 * lock.
 */
#include "simulator/probes/PlatformCallLog.h"

#include <atomic>
#include <mutex>
#include <utility>

#include "foundation/FatalError.h"

namespace {

std::atomic<bool> recording{false};
std::mutex mutex;
std::vector<PlatformCall> recorded;

}  // namespace

PlatformCallLog::PlatformCallLog() {
    const std::lock_guard lock(mutex);
    // Tests and claims the flag in one step, so a second live log stops the program.
    if (recording.exchange(true)) {
        fatalError("PlatformCallLog: another log is recording", __FILE__, __LINE__);
    }
    recorded.clear();
}

PlatformCallLog::~PlatformCallLog() {
    const std::lock_guard lock(mutex);
    recording.store(false);
    recorded.clear();
}

std::vector<PlatformCall> PlatformCallLog::take() {
    const std::lock_guard lock(mutex);
    return std::exchange(recorded, {});
}

bool PlatformCallLog::isRecording() {
    return recording.load(std::memory_order_relaxed);
}

void PlatformCallLog::record(PlatformCall call) {
    const std::lock_guard lock(mutex);
    // Checked again under the lock, because the log may have ended since the probe's unlocked
    // check.
    if (recording.load()) {
        recorded.push_back(std::move(call));
    }
}
