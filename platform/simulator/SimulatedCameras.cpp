/*
 * Forwards each test control to static hooks of the simulated capture classes. AVCaptureDevice
 * installs and removes cameras, AVCaptureSession refuses inputs or outputs, and
 * AVCaptureDeviceInput creation fails while a description is set.
 */
#include "simulator/SimulatedCameras.h"

#include <utility>

#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureSession.h"

std::shared_ptr<AVCaptureDevice> SimulatedCameras::install(
    AVCaptureDevicePosition position, std::shared_ptr<AVCaptureFrameSource> source,
    AVCaptureDeviceType deviceType) {
    return AVCaptureDevice::install(position, std::move(deviceType), std::move(source));
}

void SimulatedCameras::remove(const std::shared_ptr<AVCaptureDevice>& device) {
    AVCaptureDevice::remove(device);
}

void SimulatedCameras::removeAll() {
    AVCaptureDevice::removeAll();
}

void SimulatedCameras::setRefusesInputs(bool refuses) {
    AVCaptureSession::setRefusesInputs(refuses);
}

void SimulatedCameras::setRefusesOutputs(bool refuses) {
    AVCaptureSession::setRefusesOutputs(refuses);
}

void SimulatedCameras::setInputCreationFailure(std::optional<std::string> localizedDescription) {
    AVCaptureDeviceInput::setCreationFailure(std::move(localizedDescription));
}

// Removes the cameras first, then clears each of the three faults.
void SimulatedCameras::reset() {
    removeAll();
    setRefusesInputs(false);
    setRefusesOutputs(false);
    setInputCreationFailure(std::nullopt);
}
