#include "vision/FaceDetectionFault.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& faultMutex() {
    // Never destroyed, like the fault: detections may still run while the process exits.
    static auto* const mutex = new std::mutex();
    return *mutex;
}

std::optional<std::string>& fault() {
    static auto* const description = new std::optional<std::string>();
    return *description;
}

}  // namespace

void FaceDetectionFault::set(std::optional<std::string> description) {
    const std::lock_guard lock(faultMutex());
    fault() = std::move(description);
}

std::optional<std::string> FaceDetectionFault::current() {
    const std::lock_guard lock(faultMutex());
    return fault();
}
