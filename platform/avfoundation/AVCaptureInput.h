#pragma once

// Any thread.
// Something a capture session takes its media from.
class AVCaptureInput {
public:
    virtual ~AVCaptureInput() = default;

protected:
    AVCaptureInput() = default;
};
