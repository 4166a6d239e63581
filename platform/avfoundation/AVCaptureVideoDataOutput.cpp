/*
 * Hands a session's frames to a delegate on its queue: captureFrame, on the camera thread, drops
 * or pre-converts a frame and queues deliver, which calls the delegate only if the epoch it
 * captured is still current. pending_, inDelegate_ and waiting_, guarded by one mutex, drive
 * late-frame discarding and waitUntilIdle.
 */
#include "avfoundation/AVCaptureVideoDataOutput.h"

#include <utility>

#include "avfoundation/AVCaptureFrameConverter.h"
#include "dispatch/BlockingWait.h"
#include "foundation/FatalError.h"

namespace {
// The output whose delegate this thread is running, if any; it owns nothing.
thread_local AVCaptureVideoDataOutput* deliveringOutput = nullptr;

class DeliveringMark {
public:
    // Restores the previous mark, not null, so a delegate call nested in another output's keeps
    // the outer mark.
    explicit DeliveringMark(AVCaptureVideoDataOutput* output) : previous_(deliveringOutput) {
        deliveringOutput = output;
    }
    ~DeliveringMark() { deliveringOutput = previous_; }
    DeliveringMark(const DeliveringMark&) = delete;
    DeliveringMark& operator=(const DeliveringMark&) = delete;

private:
    AVCaptureVideoDataOutput* previous_;
};
}  // namespace

AVCaptureVideoDataOutput::AVCaptureVideoDataOutput() : pixelFormat_(kCVPixelFormatType_32BGRA) {}

void AVCaptureVideoDataOutput::setVideoSettings(VideoSettings videoSettings) {
    // No pixel-format key means 32BGRA; a refused format stops the program before any setting
    // changes.
    OSType format = kCVPixelFormatType_32BGRA;
    if (auto found = videoSettings.find(kCVPixelBufferPixelFormatTypeKey); found != videoSettings.end()) {
        format = found->second;
    }
    if (!AVCaptureFrameConverter::canWrite(format)) {
        fatalError("AVCaptureVideoDataOutput: unsupported pixel format " + std::to_string(format), __FILE__,
                   __LINE__);
    }
    std::lock_guard lock(mutex_);
    videoSettings_ = std::move(videoSettings);
    pixelFormat_ = format;
}

AVCaptureVideoDataOutput::VideoSettings AVCaptureVideoDataOutput::videoSettings() const {
    std::lock_guard lock(mutex_);
    return videoSettings_;
}

void AVCaptureVideoDataOutput::setAlwaysDiscardsLateVideoFrames(bool discards) {
    std::lock_guard lock(mutex_);
    discardsLateFrames_ = discards;
}

bool AVCaptureVideoDataOutput::alwaysDiscardsLateVideoFrames() const {
    std::lock_guard lock(mutex_);
    return discardsLateFrames_;
}

void AVCaptureVideoDataOutput::setSampleBufferDelegate(
    const std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate>& delegate,
    std::shared_ptr<DispatchQueue> queue) {
    std::lock_guard lock(mutex_);
    delegate_ = delegate;
    queue_ = std::move(queue);
}

std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> AVCaptureVideoDataOutput::sampleBufferDelegate()
    const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

std::shared_ptr<DispatchQueue> AVCaptureVideoDataOutput::sampleBufferCallbackQueue() const {
    std::lock_guard lock(mutex_);
    return queue_;
}

void AVCaptureVideoDataOutput::startDelivering() {
    std::lock_guard lock(mutex_);
    delivering_ = true;
    // Start and stop both bump the epoch, so work queued before a stop stays dropped after a quick
    // restart: for a frame queued at 5, then stop (6) and start (7), deliver compares 5 with 7 and
    // skips the delegate.
    ++epoch_;
}

void AVCaptureVideoDataOutput::stopDelivering() {
    std::lock_guard lock(mutex_);
    delivering_ = false;
    ++epoch_;
}

void AVCaptureVideoDataOutput::waitUntilIdle() {
    const BlockingWait blocked;
    // The delegate call this thread is in, if any, waits too from here on: it counts as idle.
    AVCaptureVideoDataOutput* const own = deliveringOutput;
    // Example: delegates of outputs A and B call stopRunning at once on threads X and Y; X counts
    // as waiting on A and Y on B, so X's wait on B sees inDelegate_ 1 against waiting_ 1 and ends,
    // and Y's wait on A likewise.
    if (own != nullptr) {
        own->countWaiting(1);
    }
    {
        std::unique_lock lock(mutex_);
        idle_.wait(lock, [&] { return inDelegate_ <= waiting_; });
    }
    if (own != nullptr) {
        own->countWaiting(-1);
    }
}

void AVCaptureVideoDataOutput::countWaiting(int change) {
    std::lock_guard lock(mutex_);
    waiting_ += change;
    idle_.notify_all();
}

void AVCaptureVideoDataOutput::captureFrame(const AVCaptureFrame& frame) {
    std::unique_lock lock(mutex_);
    // pending_ counts frames queued or in their delegate, so discarding late frames drops any
    // frame while one is outstanding.
    if (!delivering_ || !queue_ || delegate_.expired() || (discardsLateFrames_ && pending_ > 0)) {
        return;  // dropped
    }
    ++pending_;
    auto queue = queue_;
    const OSType pixelFormat = pixelFormat_;
    auto self = std::static_pointer_cast<AVCaptureVideoDataOutput>(shared_from_this());
    // self keeps the output alive until the work runs; the epoch is fixed now.
    auto work = [self, frame, delegate = delegate_, epoch = epoch_]() mutable {
        self->deliver(std::move(frame), delegate, epoch);
    };
    lock.unlock();
    // Scale and convert here, on the camera's thread, as a sensor does: the delegate queue gets the
    // frame ready to use (deliver finds the converted buffer), and a dropped frame costs nothing.
    frame.sampleBufferFor(pixelFormat);
    queue->async(std::move(work));
}

void AVCaptureVideoDataOutput::deliver(AVCaptureFrame frame, const DelegateRef& delegateRef, unsigned long epoch) {
    std::unique_lock lock(mutex_);
    std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> delegate;
    if (delivering_ && epoch == epoch_) {
        delegate = delegateRef.lock();
    }
    // Read again, so a format set after capture decides what the delegate gets.
    const OSType pixelFormat = pixelFormat_;
    if (delegate) {
        ++inDelegate_;
    }
    lock.unlock();

    if (delegate) {
        if (auto sampleBuffer = frame.sampleBufferFor(pixelFormat)) {
            DeliveringMark mark(this);
            delegate->captureOutput(shared_from_this(), *sampleBuffer, connection_);
            frame.markDelivered();
        }
        // Let the delegate go before taking the lock: it may be the last hold on the session.
        delegate.reset();
        lock.lock();
        --inDelegate_;
    } else {
        lock.lock();
    }
    // pending_ falls on every path, delegate called or not.
    --pending_;
    idle_.notify_all();
}
