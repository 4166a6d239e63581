#pragma once

// Main thread.
// What a class's archive initializer receives: the archive it is decoded from. The storyboard
// reader hands its scenes over as a subclass of this.
class NSCoder {
public:
    virtual ~NSCoder() = default;
};
