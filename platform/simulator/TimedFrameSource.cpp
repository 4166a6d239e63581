/*
 * Calls the subclass's emitFrame on the calling thread at a fixed rate, stamping each frame with a
 * presentation time computed from its index. Between frames it sleeps on a private condition
 * variable that the stop token can interrupt. Once the frames run out, it holds the thread until a
 * stop is requested.
 */
#include "simulator/TimedFrameSource.h"

#include <chrono>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "foundation/FatalError.h"

namespace {
constexpr std::int32_t kTimescale = 600;
}  // namespace

TimedFrameSource::TimedFrameSource(double framesPerSecond) : framesPerSecond_(framesPerSecond) {
    // Written as a negation so that NaN, which fails every comparison, is rejected along with zero
    // and negative rates.
    if (!(framesPerSecond > 0)) {
        fatalError("TimedFrameSource: the frame rate must be positive", __FILE__, __LINE__);
    }
}

void TimedFrameSource::run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink,
                           std::stop_token stop) {
    using Clock = std::chrono::steady_clock;
    // For example, 30 fps gives 1/30 s, about 33.3 ms, converted to clock ticks.
    const auto interval = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(1 / framesPerSecond_));
    // Nothing notifies these; they exist only so the waits below can sleep until a deadline or a
    // stop request.
    std::mutex mutex;
    std::condition_variable_any wakeup;
    std::unique_lock lock(mutex);
    auto next = Clock::now();
    for (std::uint64_t index = 0; !stop.stop_requested(); ++index) {
        // The time comes from the index, not the clock, so late frames keep exact stamps: at 30
        // fps frame 3 is llround(3 * 600 / 30) = 60, i.e. 60/600 = 0.1 s.
        const CMTime time{std::llround(static_cast<double>(index) * kTimescale / framesPerSecond_),
                          kTimescale};
        if (!emitFrame(index, time, position, sink)) {
            // The predicate is always false, so this returns only once a stop is requested.
            wakeup.wait(lock, stop, [] { return false; });
            return;
        }
        // A late frame does not make the next ones come faster.
        next = std::max(next + interval, Clock::now());
        // Wakes at the deadline, or early on a stop request, which the loop condition then sees.
        wakeup.wait_until(lock, stop, next, [] { return false; });
    }
}
