#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <vector>

#include "avfoundation/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "coremedia/CMSampleBuffer.h"
#include "dispatch/DispatchQueue.h"
#include "simulator/probes/PlatformCall.h"

// Main thread: the helpers the pipeline tests share.

// Runs `work` on a serial queue, as the video-output queue would, while the main RunLoop runs
// (the work may wait for the main queue); returns whether it finished in time.
bool runOffMain(const std::function<void()>& work, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// The same on the given serial queue.
bool runOn(const std::shared_ptr<DispatchQueue>& queue, const std::function<void()>& work,
           std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Waits, pumping the main queue, until every block queued on `queue` so far has run.
void flush(const std::shared_ptr<DispatchQueue>& queue);

// Failure messages name a queue by its label.
void PrintTo(const DispatchQueue& queue, std::ostream* os);

// The recorded calls of one function ("FaceDetector::results").
std::vector<PlatformCall> callsNamed(const std::string& name, const std::vector<PlatformCall>& calls);

// Any thread: counts the frames a video output hands it and remembers the last one and the
// queue it came on.
class RecordingDelegate : public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    void captureOutput(const std::shared_ptr<AVCaptureOutput>& output, const CMSampleBufferRef& sampleBuffer,
                       const std::shared_ptr<AVCaptureConnection>& connection) override;

    int frames() const { return frames_.load(); }
    CMSampleBufferRef lastFrame() const;
    std::shared_ptr<DispatchQueue> lastQueue() const;

private:
    std::atomic<int> frames_{0};
    mutable std::mutex mutex_;
    CMSampleBufferRef lastFrame_;
    std::shared_ptr<DispatchQueue> lastQueue_;
};

// A 32-bit BGRA frame of one colour, with distinct pixels in its first row so that a copy that
// loses or moves a pixel shows.
CVPixelBufferRef makeFrame(std::size_t width, std::size_t height, std::uint8_t gray = 128);
