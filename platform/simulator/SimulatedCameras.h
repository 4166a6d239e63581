#pragma once

#include <memory>
#include <optional>
#include <string>

#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureFrameSource.h"

// Any thread.
// The cameras of the simulated device and the faults of its capture services. A process starts,
// and reset() returns, with no camera and no fault: each test or host installs the cameras it
// needs.
class SimulatedCameras {
public:
    // A new camera at the position whose frames come from `source` (none: a camera that
    // delivers nothing). Discovery lists cameras in the order of installation.
    static std::shared_ptr<AVCaptureDevice> install(
        AVCaptureDevicePosition position, std::shared_ptr<AVCaptureFrameSource> source,
        AVCaptureDeviceType deviceType = AVCaptureDeviceTypeBuiltInWideAngleCamera);
    // Takes the camera out of discovery; a session that already captures from it goes on.
    static void remove(const std::shared_ptr<AVCaptureDevice>& device);
    static void removeAll();

    // While set, every capture session's canAddInput / canAddOutput refuses.
    static void setRefusesInputs(bool refuses);
    static void setRefusesOutputs(bool refuses);
    // While set, creating a device input fails with an error of this description.
    static void setInputCreationFailure(std::optional<std::string> localizedDescription);

    // No camera, no fault.
    static void reset();
};
