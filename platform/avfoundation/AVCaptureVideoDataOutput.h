#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "avfoundation/AVCaptureConnection.h"
#include "avfoundation/AVCaptureFrame.h"
#include "avfoundation/AVCaptureOutput.h"
#include "avfoundation/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "dispatch/DispatchQueue.h"

// Any thread.
// Hands the frames of a running session to a delegate, asynchronously on the delegate's queue.
// The delegate is held weakly: one that is gone receives nothing. With late frames discarded
// (the default), a frame that comes while the previous one is still queued or in the delegate is
// dropped; otherwise frames queue up.
class AVCaptureVideoDataOutput : public AVCaptureOutput {
public:
    // Only the key kCVPixelBufferPixelFormatTypeKey counts: the pixel format of the frames
    // (32BGRA when absent). Other keys are kept and ignored.
    using VideoSettings = std::map<std::string, std::uint32_t>;

    AVCaptureVideoDataOutput();

    // Stops the program for a pixel format this platform cannot write.
    void setVideoSettings(VideoSettings videoSettings);
    VideoSettings videoSettings() const;
    void setAlwaysDiscardsLateVideoFrames(bool discards);
    bool alwaysDiscardsLateVideoFrames() const;
    // Frames go to `delegate` on `queue`; the delegate is held weakly, the queue strongly.
    void setSampleBufferDelegate(const std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate>& delegate,
                                 std::shared_ptr<DispatchQueue> queue);
    std::shared_ptr<AVCaptureVideoDataOutputSampleBufferDelegate> sampleBufferDelegate() const;
    std::shared_ptr<DispatchQueue> sampleBufferCallbackQueue() const;

    void startDelivering() override;
    void stopDelivering() override;
    void waitUntilIdle() override;
    void captureFrame(const AVCaptureFrame& frame) override;

private:
    using DelegateRef = std::weak_ptr<AVCaptureVideoDataOutputSampleBufferDelegate>;
    // On the delegate queue: hands the frame to the delegate unless delivery stopped since it was
    // queued (the epoch changed).
    void deliver(AVCaptureFrame frame, const DelegateRef& delegate, unsigned long epoch);
    // Counts a delegate call of this output that starts (1) or ends (-1) waiting in
    // waitUntilIdle, of this output or another.
    void countWaiting(int change);

    const std::shared_ptr<AVCaptureConnection> connection_ = std::make_shared<AVCaptureConnection>();
    mutable std::mutex mutex_;
    std::condition_variable idle_;
    VideoSettings videoSettings_;
    OSType pixelFormat_;
    bool discardsLateFrames_ = true;
    DelegateRef delegate_;
    std::shared_ptr<DispatchQueue> queue_;
    bool delivering_ = false;
    unsigned long epoch_ = 0;  // changes whenever delivery starts or stops
    int pending_ = 0;          // frames queued or in the delegate
    int inDelegate_ = 0;       // delegate calls in progress
    int waiting_ = 0;          // of those, calls waiting in waitUntilIdle (a stopping session)
};
