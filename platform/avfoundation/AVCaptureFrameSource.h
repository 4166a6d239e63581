#pragma once

#include <stop_token>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "avfoundation/AVCaptureFrameSink.h"

// run(): the camera thread of each running session that captures from its camera; willRun():
// the thread that starts the session.
// What a camera's sensor produces. A running session runs its camera's source on a thread of its
// own; several sessions may run one source at once, each on its own thread.
class AVCaptureFrameSource {
public:
    virtual ~AVCaptureFrameSource() = default;

    // Called by a session that starts capturing, before its camera thread exists; exactly one
    // run() follows each call. From here on the source counts as running.
    virtual void willRun() {}

    // Hands frames to the sink until a stop is requested, then returns promptly. `position` is
    // where the camera sits.
    virtual void run(AVCaptureDevicePosition position, AVCaptureFrameSink& sink, std::stop_token stop) = 0;
};
