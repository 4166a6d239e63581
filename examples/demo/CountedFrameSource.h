#pragma once

#include <memory>
#include <mutex>
#include <stop_token>

#include "avfoundation/AVCaptureFrameSource.h"

// Any thread.
// A camera's frames, from another source, with a count of the camera threads that run them. Each
// such thread is named "camera" (in /proc/<pid>/task/<tid>/comm), so that a host or a test can
// see that none is left once the sessions have stopped.
class CountedFrameSource final : public AVCaptureFrameSource {
public:
    static constexpr const char* kThreadName = "camera";

    explicit CountedFrameSource(std::shared_ptr<AVCaptureFrameSource> frames) : frames_(std::move(frames)) {}

    void willRun() override;
    void run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) override;

    // Whether a session still runs the source (a camera thread has not finished its run).
    bool isRunning() const;

private:
    const std::shared_ptr<AVCaptureFrameSource> frames_;
    mutable std::mutex mutex_;
    int running_ = 0;
};
