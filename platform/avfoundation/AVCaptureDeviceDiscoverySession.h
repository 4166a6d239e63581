#pragma once

#include <memory>
#include <vector>

#include "avfoundation/AVCaptureDevice.h"

// Any thread.
// A search for cameras: those installed that are of one of the given types, deliver the media
// type and sit at the position (any position when it is unspecified).
class AVCaptureDeviceDiscoverySession {
public:
    static std::shared_ptr<AVCaptureDeviceDiscoverySession> discoverySessionWithDeviceTypes(
        std::vector<AVCaptureDeviceType> deviceTypes, AVMediaType mediaType, AVCaptureDevicePosition position);

    // The matching cameras installed now, in the order of installation.
    std::vector<std::shared_ptr<AVCaptureDevice>> devices() const;

    AVCaptureDeviceDiscoverySession(std::vector<AVCaptureDeviceType> deviceTypes, AVMediaType mediaType,
                                    AVCaptureDevicePosition position);

private:
    const std::vector<AVCaptureDeviceType> deviceTypes_;
    const AVMediaType mediaType_;
    const AVCaptureDevicePosition position_;
};
