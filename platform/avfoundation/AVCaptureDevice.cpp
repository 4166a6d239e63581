/*
 * Keeps a process-wide registry of simulated cameras behind one mutex. install names a camera by
 * its position and gives it an ID from a counter that never goes back. devices() returns a
 * snapshot copy, so callers can iterate while cameras come and go. remove and removeAll take
 * cameras out of the registry; removeAll releases them only after the lock is dropped.
 */
#include "avfoundation/AVCaptureDevice.h"

#include <algorithm>
#include <utility>

#include "avfoundation/AVCaptureFrameSource.h"

AVCaptureDevice::AVCaptureDevice(Key, std::string uniqueID, std::string localizedName,
                                 AVCaptureDevicePosition position, AVCaptureDeviceType deviceType,
                                 std::shared_ptr<AVCaptureFrameSource> frameSource)
    : uniqueID_(std::move(uniqueID)),
      localizedName_(std::move(localizedName)),
      position_(position),
      deviceType_(std::move(deviceType)),
      frameSource_(std::move(frameSource)) {}

AVCaptureDevice::Registry& AVCaptureDevice::registry() {
    // Never destroyed: camera threads may still ask for it while the process exits.
    static Registry* const registry = new Registry();
    return *registry;
}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDevice::devices() {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The vector is copied under the lock, so callers iterate their own list without holding the
    // mutex.
    return r.devices;
}

std::shared_ptr<AVCaptureDevice> AVCaptureDevice::install(AVCaptureDevicePosition position,
                                                          AVCaptureDeviceType deviceType,
                                                          std::shared_ptr<AVCaptureFrameSource> frameSource) {
    std::string name;
    // The name depends only on the position, so two front cameras are both "Front Camera"; the
    // uniqueID tells them apart.
    switch (position) {
        case AVCaptureDevicePosition::front:
            name = "Front Camera";
            break;
        case AVCaptureDevicePosition::back:
            name = "Back Camera";
            break;
        default:
            name = "Camera";
            break;
    }
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // The counter is incremented before use and is never reset. Install, remove, install therefore
    // gives IDs ending in :1 and then :2, never reusing an ID.
    auto device = std::make_shared<AVCaptureDevice>(Key{}, "simulated-camera:" + std::to_string(++r.installed),
                                                    std::move(name), position, std::move(deviceType),
                                                    std::move(frameSource));
    r.devices.push_back(device);
    return device;
}

void AVCaptureDevice::remove(const std::shared_ptr<AVCaptureDevice>& device) {
    Registry& r = registry();
    std::lock_guard lock(r.mutex);
    // Removes every registry entry equal to this pointer; a camera that is not installed is
    // ignored.
    std::erase(r.devices, device);  // the caller still holds the device
}

void AVCaptureDevice::removeAll() {
    std::vector<std::shared_ptr<AVCaptureDevice>> removed;
    Registry& r = registry();
    {
        std::lock_guard lock(r.mutex);
        // The swap empties the registry in one step under the lock. `removed` then goes out of
        // scope when the function returns.
        removed.swap(r.devices);
    }
    // The devices (and their sources) are let go outside the lock.
}
