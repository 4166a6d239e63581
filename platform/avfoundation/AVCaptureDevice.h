#pragma once

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "avfoundation/AVCaptureDevicePosition.h"
#include "avfoundation/AVCaptureDeviceType.h"
#include "avfoundation/AVMediaType.h"

class AVCaptureFrameSource;
class SimulatedCameras;

// Any thread (immutable once made).
// A camera of the device. The simulator installs and removes cameras; a camera's frames come from
// its frame source while a running session captures from it.
class AVCaptureDevice {
    struct Key {
        explicit Key() = default;
    };

public:
    // Every installed camera, in the order of installation.
    static std::vector<std::shared_ptr<AVCaptureDevice>> devices();

    const std::string& uniqueID() const { return uniqueID_; }
    const std::string& localizedName() const { return localizedName_; }
    AVCaptureDevicePosition position() const { return position_; }
    const AVCaptureDeviceType& deviceType() const { return deviceType_; }
    bool hasMediaType(const AVMediaType& mediaType) const { return mediaType == AVMediaTypeVideo; }
    // What produces the camera's frames; may be empty (a camera that delivers nothing).
    const std::shared_ptr<AVCaptureFrameSource>& frameSource() const { return frameSource_; }

    AVCaptureDevice(Key, std::string uniqueID, std::string localizedName, AVCaptureDevicePosition position,
                    AVCaptureDeviceType deviceType, std::shared_ptr<AVCaptureFrameSource> frameSource);

private:
    friend class SimulatedCameras;
    static std::shared_ptr<AVCaptureDevice> install(AVCaptureDevicePosition position, AVCaptureDeviceType deviceType,
                                                    std::shared_ptr<AVCaptureFrameSource> frameSource);
    static void remove(const std::shared_ptr<AVCaptureDevice>& device);
    static void removeAll();

    struct Registry {
        std::mutex mutex;
        std::vector<std::shared_ptr<AVCaptureDevice>> devices;
        unsigned long installed = 0;
    };
    static Registry& registry();

    const std::string uniqueID_;
    const std::string localizedName_;
    const AVCaptureDevicePosition position_;
    const AVCaptureDeviceType deviceType_;
    const std::shared_ptr<AVCaptureFrameSource> frameSource_;
};
