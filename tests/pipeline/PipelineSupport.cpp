/*
 * Implements the shared test helpers. runOn and runOffMain queue work on a serial queue and pump
 * the main run loop until it finishes, because the work may block on the main queue. flush does
 * the same with an empty marker block. RecordingDelegate notes frames from any thread, and
 * makeFrame builds a test frame whose first row shows any lost or moved pixel.
 */
#include "PipelineSupport.h"

#include <cstring>

#include "dispatch/RunLoop.h"

// Each call makes a new queue, so consecutive calls share no queue.
bool runOffMain(const std::function<void()>& work, std::chrono::milliseconds timeout) {
    return runOn(DispatchQueue::create("test.video-output"), work, timeout);
}

bool runOn(const std::shared_ptr<DispatchQueue>& queue, const std::function<void()>& work,
           std::chrono::milliseconds timeout) {
    // The flag is shared with the block, so it stays alive even if the wait times out before the
    // block runs.
    auto done = std::make_shared<std::atomic<bool>>(false);
    queue->async([work, done] {
        work();
        done->store(true);
    });
    return RunLoop::main().runUntil([&] { return done->load(); }, timeout);
}

// On a serial queue the marker runs only after every block queued before it.
void flush(const std::shared_ptr<DispatchQueue>& queue) {
    // Pump the main queue meanwhile: a queued stop waits for frames that wait for the main queue.
    auto done = std::make_shared<std::atomic<bool>>(false);
    queue->async([done] { done->store(true); });
    RunLoop::main().runUntil([&] { return done->load(); }, std::chrono::seconds(30));
}

// gtest calls this overload when it prints a DispatchQueue in a failure message.
void PrintTo(const DispatchQueue& queue, std::ostream* os) { *os << '"' << queue.label() << '"'; }

std::vector<PlatformCall> callsNamed(const std::string& name, const std::vector<PlatformCall>& calls) {
    std::vector<PlatformCall> named;
    for (const auto& call : calls) {
        if (call.name == name) {
            named.push_back(call);
        }
    }
    return named;
}

void RecordingDelegate::captureOutput(const std::shared_ptr<AVCaptureOutput>&, const CMSampleBufferRef& sampleBuffer,
                                      const std::shared_ptr<AVCaptureConnection>&) {
    {
        std::lock_guard lock(mutex_);
        lastFrame_ = sampleBuffer;
        lastQueue_ = DispatchQueue::current();
    }
    // Counted after the lock is released. A reader who sees a count of n finds lastFrame_ set by
    // at least the nth call.
    ++frames_;
}

CMSampleBufferRef RecordingDelegate::lastFrame() const {
    std::lock_guard lock(mutex_);
    return lastFrame_;
}

std::shared_ptr<DispatchQueue> RecordingDelegate::lastQueue() const {
    std::lock_guard lock(mutex_);
    return lastQueue_;
}

CVPixelBufferRef makeFrame(std::size_t width, std::size_t height, std::uint8_t gray) {
    auto buffer = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA);
    // dataSize may include row padding; every byte, including alpha outside the first row, becomes
    // gray.
    std::memset(buffer->baseAddress(), gray, buffer->dataSize());
    // The first row stores x in blue (low byte) and green (high byte), R = 255 - x and A = 255.
    // For example x = 3 gives B 3, G 0, R 252, so pixels differ for widths up to 65536.
    for (std::size_t x = 0; x < width; ++x) {
        std::uint8_t* pixel = buffer->baseAddress() + 4 * x;
        pixel[0] = static_cast<std::uint8_t>(x);
        pixel[1] = static_cast<std::uint8_t>(x >> 8);
        pixel[2] = static_cast<std::uint8_t>(255 - x);
        pixel[3] = 255;
    }
    return buffer;
}
