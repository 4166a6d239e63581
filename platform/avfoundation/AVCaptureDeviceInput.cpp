/*
 * Creates camera inputs only through make, which fails when no camera is given or while the
 * simulator has a creation failure set. That failure is one process-wide optional description
 * guarded by a mutex, so setting or clearing it affects every make called afterwards.
 */
#include "avfoundation/AVCaptureDeviceInput.h"

#include <utility>

namespace {
constexpr const char* kErrorDomain = "AVFoundationErrorDomain";
constexpr long kDeviceNotAvailable = -11814;  // the camera cannot be opened
}  // namespace

AVCaptureDeviceInput::AVCaptureDeviceInput(Key, std::shared_ptr<AVCaptureDevice> device)
    : device_(std::move(device)) {}

AVCaptureDeviceInput::Failure& AVCaptureDeviceInput::failure() {
    // Never destroyed: session queues may still create inputs while the process exits.
    static Failure* const failure = new Failure();
    return *failure;
}

void AVCaptureDeviceInput::setCreationFailure(std::optional<std::string> localizedDescription) {
    Failure& f = failure();
    std::lock_guard lock(f.mutex);
    f.localizedDescription = std::move(localizedDescription);
}

std::shared_ptr<AVCaptureDeviceInput> AVCaptureDeviceInput::make(const std::shared_ptr<AVCaptureDevice>& device,
                                                                 std::optional<Error>& error) {
    if (!device) {
        // Uses the same domain and code as the simulated failure; only the description differs.
        error.emplace(kErrorDomain, kDeviceNotAvailable, "Cannot open a camera that does not exist.");
        return nullptr;
    }
    {
        Failure& f = failure();
        std::lock_guard lock(f.mutex);
        // The description is copied into the error while the lock is still held.
        if (f.localizedDescription) {
            error.emplace(kErrorDomain, kDeviceNotAvailable, *f.localizedDescription);
            return nullptr;
        }
    }
    // Clears any error left from an earlier call, so `error` describes only this call.
    error.reset();
    return std::make_shared<AVCaptureDeviceInput>(Key{}, device);
}
