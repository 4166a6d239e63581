/*
 * Wraps frames_ to count runs: willRun raises running_ before delegating, and run records its
 * thread ID and lowers running_ once frames_->run returns, so isRunning holds from willRun until
 * that run ends.
 */
#include "CountedFrameSource.h"

#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

void CountedFrameSource::willRun() {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    frames_->willRun();
}

void CountedFrameSource::run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) {
    {
        std::lock_guard lock(mutex_);
        threads_.push_back(::gettid());
    }
    frames_->run(position, sink, std::move(stop));
    std::lock_guard lock(mutex_);
    --running_;
}

bool CountedFrameSource::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_ > 0;
}

int CountedFrameSource::livingThreads() {
    std::lock_guard lock(mutex_);
    // Drops IDs with no /proc/self/task entry, so only threads still alive are counted.
    std::erase_if(threads_, [](pid_t thread) {
        return !std::filesystem::exists("/proc/self/task/" + std::to_string(thread));
    });
    return static_cast<int>(threads_.size());
}
