#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>

class ManualFrameSource;

// Any thread.
// The fate of one frame a manual source sent: finished once every output of the session that
// runs the camera has handed it to its delegate and the delegate has returned, or has dropped it
// (also at once when no session runs the camera). A test on the main thread whose delegate waits
// for the main queue pumps the RunLoop until isFinished() instead of calling wait().
class SimulatedFrameDelivery {
public:
    bool isFinished() const;
    // Waits until the frame is finished or the timeout passes; returns isFinished().
    bool wait(std::chrono::milliseconds timeout) const;
    // Whether some delegate received the frame (false until it is finished).
    bool wasDelivered() const;

private:
    friend class ManualFrameSource;
    // The camera thread has handed the frame to the session's outputs (queued or dropped it).
    void markHanded();
    void waitUntilHanded() const;
    void finish(bool delivered);

    mutable std::mutex mutex_;
    mutable std::condition_variable finished_;
    bool handed_ = false;
    bool isFinished_ = false;
    bool delivered_ = false;
};
