#pragma once

#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureInput.h"
#include "foundation/Error.h"

class SimulatedCameras;

// Any thread (immutable once made).
// A camera as the input of a capture session.
class AVCaptureDeviceInput : public AVCaptureInput {
    struct Key {
        explicit Key() = default;
    };

public:
    // An input for the camera; none, with `error` set, when the camera cannot be opened (no
    // camera given, or the simulator makes input creation fail). `error` is cleared on success.
    static std::shared_ptr<AVCaptureDeviceInput> make(const std::shared_ptr<AVCaptureDevice>& device,
                                                      std::optional<Error>& error);

    const std::shared_ptr<AVCaptureDevice>& device() const { return device_; }

    AVCaptureDeviceInput(Key, std::shared_ptr<AVCaptureDevice> device);

private:
    friend class SimulatedCameras;
    // While set, make() fails with this description.
    static void setCreationFailure(std::optional<std::string> localizedDescription);

    struct Failure {
        std::mutex mutex;
        std::optional<std::string> localizedDescription;
    };
    static Failure& failure();

    const std::shared_ptr<AVCaptureDevice> device_;
};
