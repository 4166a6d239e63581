#include "CountedFrameSource.h"

#include <pthread.h>

void CountedFrameSource::willRun() {
    {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    frames_->willRun();
}

void CountedFrameSource::run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) {
    pthread_setname_np(pthread_self(), kThreadName);
    frames_->run(position, sink, std::move(stop));
    std::lock_guard lock(mutex_);
    --running_;
}

bool CountedFrameSource::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_ > 0;
}
