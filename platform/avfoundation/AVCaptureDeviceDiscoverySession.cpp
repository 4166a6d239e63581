/*
 * Holds a search's criteria and applies them afresh each time devices() is called. The result
 * therefore reflects the cameras installed at the moment of the call, not when the session was
 * made.
 */
#include "avfoundation/AVCaptureDeviceDiscoverySession.h"

#include <algorithm>
#include <utility>

std::shared_ptr<AVCaptureDeviceDiscoverySession> AVCaptureDeviceDiscoverySession::discoverySessionWithDeviceTypes(
    std::vector<AVCaptureDeviceType> deviceTypes, AVMediaType mediaType, AVCaptureDevicePosition position) {
    return std::make_shared<AVCaptureDeviceDiscoverySession>(std::move(deviceTypes), std::move(mediaType), position);
}

AVCaptureDeviceDiscoverySession::AVCaptureDeviceDiscoverySession(std::vector<AVCaptureDeviceType> deviceTypes,
                                                                 AVMediaType mediaType,
                                                                 AVCaptureDevicePosition position)
    : deviceTypes_(std::move(deviceTypes)), mediaType_(std::move(mediaType)), position_(position) {}

std::vector<std::shared_ptr<AVCaptureDevice>> AVCaptureDeviceDiscoverySession::devices() const {
    std::vector<std::shared_ptr<AVCaptureDevice>> found;
    // Iterates the registry's snapshot copy, so moving a match out of `device` moves from that
    // copy only.
    for (auto& device : AVCaptureDevice::devices()) {
        const bool typeMatches = std::ranges::find(deviceTypes_, device->deviceType()) != deviceTypes_.end();
        const bool positionMatches =
            position_ == AVCaptureDevicePosition::unspecified || device->position() == position_;
        // Only the video media type matches, since hasMediaType accepts nothing else.
        if (typeMatches && positionMatches && device->hasMediaType(mediaType_)) {
            found.push_back(std::move(device));
        }
    }
    return found;
}
