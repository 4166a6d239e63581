#pragma once

#include <memory>

class AVCaptureFrame;

// Any thread.
// Something a capture session hands its camera's frames to. The four operations below are the
// session's: the session that holds an output turns its delivery on and off and hands it frames.
class AVCaptureOutput : public std::enable_shared_from_this<AVCaptureOutput> {
public:
    virtual ~AVCaptureOutput() = default;

    // Frames handed on from now on may reach the delegate.
    virtual void startDelivering() = 0;
    // From now on no frame reaches the delegate, also none already on its way; returns at once.
    virtual void stopDelivering() = 0;
    // Waits until no delegate call of this output is in progress but calls that are waiting
    // here themselves (for this output or another): the one on the calling thread, and those
    // of other delegates that stop a session at the same time.
    virtual void waitUntilIdle() = 0;
    // Hands one frame on, or drops it (called on the camera thread).
    virtual void captureFrame(const AVCaptureFrame& frame) = 0;

protected:
    AVCaptureOutput() = default;
};
