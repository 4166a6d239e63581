#pragma once

#include <sys/types.h>

#include <memory>
#include <mutex>
#include <stop_token>
#include <vector>

#include "avfoundation/AVCaptureFrameSource.h"

// Any thread.
// A camera's frames, from another source, with a count of the camera threads that run them and
// their thread ids, so that a host or a test can see that none is left once the sessions have
// stopped.
class CountedFrameSource final : public AVCaptureFrameSource {
public:
    explicit CountedFrameSource(std::shared_ptr<AVCaptureFrameSource> frames) : frames_(std::move(frames)) {}

    void willRun() override;
    void run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) override;

    // Whether a session still runs the source (a camera thread has not finished its run).
    bool isRunning() const;
    // How many of the threads that ran the source still exist in the process.
    int livingThreads();

private:
    const std::shared_ptr<AVCaptureFrameSource> frames_;
    mutable std::mutex mutex_;
    int running_ = 0;
    std::vector<pid_t> threads_;  // those not yet seen gone
};
