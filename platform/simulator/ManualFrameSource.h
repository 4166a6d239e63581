#pragma once

#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

#include "avfoundation/AVCaptureFrameSource.h"
#include "simulator/SimulatedFrameDelivery.h"

// Any thread.
// A camera that delivers exactly one frame per call, for deterministic tests. The frame goes
// through the camera thread of the session that runs the camera; the call returns once that
// thread has handed it to the session's outputs (each queued it for its delegate or dropped it),
// and the returned delivery tells when the delegate has returned from it. With no session running
// the camera the frame is dropped at once.
class ManualFrameSource : public AVCaptureFrameSource {
public:
    // A sample buffer that every output hands its delegate as it is.
    std::shared_ptr<SimulatedFrameDelivery> send(CMSampleBufferRef buffer);
    // A sensor frame: each output hands it on scaled to fill the session's frame size, in the
    // pixel format it asks for.
    std::shared_ptr<SimulatedFrameDelivery> sendSensorFrame(CVPixelBufferRef pixels, CMTime time = {});

    void willRun() override;
    void run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) override;

private:
    using Hand = std::function<void(AVCaptureFrameSink&, AVCaptureFrame::Completion)>;
    struct Pending {
        Hand hand;
        std::shared_ptr<SimulatedFrameDelivery> delivery;
    };
    std::shared_ptr<SimulatedFrameDelivery> enqueue(Hand hand);

    std::mutex mutex_;
    std::condition_variable_any arrived_;
    std::deque<Pending> pending_;
    int runs_ = 0;  // sessions that run the camera
};
