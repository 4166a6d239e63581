#include "vision/FaceDetectionFault.h"

#include <mutex>
#include <utility>

namespace {

std::mutex& faultMutex() {
    static std::mutex mutex;
    return mutex;
}

std::optional<std::string>& fault() {
    static std::optional<std::string> description;
    return description;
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
