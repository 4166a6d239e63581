#pragma once

// Any thread (immutable).
// The link between a session's camera and one of its outputs; each frame handed to a delegate
// comes with the connection it travelled through. This platform's connections are always enabled.
class AVCaptureConnection {
public:
    bool isEnabled() const { return true; }
};
