#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "avfoundation/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "dispatch/DispatchQueue.h"

// Any thread.
// A sample-buffer delegate that records the frames it gets and the queue it got them on. It can
// be held: a frame then stays in the delegate until release(). onFrame, set before frames flow,
// runs inside each call.
class RecordingDelegate : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    using Clock = std::chrono::steady_clock;

    void captureOutput(const std::shared_ptr<AVCaptureOutput>&, const CMSampleBufferRef& sampleBuffer,
                       const std::shared_ptr<AVCaptureConnection>& connection) override {
        {
            std::lock_guard lock(mutex_);
            frames_.push_back(sampleBuffer);
            queues_.push_back(DispatchQueue::current());
            connections_.push_back(connection);
            changed_.notify_all();
        }
        if (onFrame) {
            onFrame(sampleBuffer);
        }
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !held_; });
        ++returned_;
        changed_.notify_all();
    }

    void hold() {
        std::lock_guard lock(mutex_);
        held_ = true;
    }
    void release() {
        std::lock_guard lock(mutex_);
        held_ = false;
        changed_.notify_all();
    }

    // Waits until `count` frames have entered the delegate; false after the timeout.
    bool waitForFrames(std::size_t count, std::chrono::milliseconds timeout = std::chrono::seconds(10)) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return frames_.size() >= count; });
    }

    std::size_t frameCount() const {
        std::lock_guard lock(mutex_);
        return frames_.size();
    }
    std::size_t returnedCount() const {
        std::lock_guard lock(mutex_);
        return returned_;
    }
    std::vector<CMSampleBufferRef> frames() const {
        std::lock_guard lock(mutex_);
        return frames_;
    }
    std::vector<std::shared_ptr<DispatchQueue>> queues() const {
        std::lock_guard lock(mutex_);
        return queues_;
    }
    std::vector<std::shared_ptr<AVCaptureConnection>> connections() const {
        std::lock_guard lock(mutex_);
        return connections_;
    }

    std::function<void(const CMSampleBufferRef&)> onFrame;

private:
    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<CMSampleBufferRef> frames_;
    std::vector<std::shared_ptr<DispatchQueue>> queues_;
    std::vector<std::shared_ptr<AVCaptureConnection>> connections_;
    std::size_t returned_ = 0;
    bool held_ = false;
};
