// The probes: for each probed call, the function the linker calls in its place (__wrap_<name>)
// and the platform's own function (__real_<name>), both named by the linker name in
// CMakeLists.txt. A member function is declared as a free function taking its object first,
// which is how it is called; the static_asserts hold each declaration to the platform's.
#include <chrono>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
#include <vector>

#include "avfoundation/AVCaptureSession.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/Thread.h"
#include "simulator/probes/PlatformCallLog.h"
#include "uikit/UIApplication.h"
#include "vision/FaceDetector.h"

namespace {

using Clock = std::chrono::steady_clock;

// Notes the call, if a log records, once the platform has answered.
class Observation {
public:
    Observation(const char* name, const void* receiver,
                std::optional<FaceDetectorOptions> options = std::nullopt) {
        if (PlatformCallLog::isRecording()) {
            call_.emplace(PlatformCall{name,
                                       receiver,
                                       Thread::isMainThread(),
                                       DispatchQueue::current(),
                                       {},
                                       std::move(options)});
            start_ = Clock::now();
        }
    }
    ~Observation() {
        if (call_) {
            call_->duration = Clock::now() - start_;
            PlatformCallLog::record(std::move(*call_));
        }
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

private:
    std::optional<PlatformCall> call_;
    Clock::time_point start_;
};

}  // namespace

// FaceDetector::results
static_assert(std::is_same_v<decltype(&FaceDetector::results),
                             std::vector<Face> (FaceDetector::*)(const DetectorImage&,
                                                                 std::optional<Error>&) const>);
std::vector<Face> realResults(
    const FaceDetector*, const DetectorImage&,
    std::optional<Error>&) __asm__("__real_" PROBED_FACE_DETECTOR_RESULTS);
std::vector<Face> probedResults(
    const FaceDetector* detector, const DetectorImage& image,
    std::optional<Error>& error) __asm__("__wrap_" PROBED_FACE_DETECTOR_RESULTS);
std::vector<Face> probedResults(const FaceDetector* detector, const DetectorImage& image,
                                std::optional<Error>& error) {
    const Observation observation("FaceDetector::results", detector, detector->options());
    return realResults(detector, image, error);
}

// AVCaptureSession's configuration calls.
static_assert(
    std::is_same_v<decltype(&AVCaptureSession::beginConfiguration), void (AVCaptureSession::*)()>);
void realBeginConfiguration(AVCaptureSession*) __asm__(
    "__real_" PROBED_SESSION_BEGIN_CONFIGURATION);
void probedBeginConfiguration(AVCaptureSession* session) __asm__(
    "__wrap_" PROBED_SESSION_BEGIN_CONFIGURATION);
void probedBeginConfiguration(AVCaptureSession* session) {
    const Observation observation("AVCaptureSession::beginConfiguration", session);
    realBeginConfiguration(session);
}

static_assert(
    std::is_same_v<decltype(&AVCaptureSession::commitConfiguration), void (AVCaptureSession::*)()>);
void realCommitConfiguration(AVCaptureSession*) __asm__(
    "__real_" PROBED_SESSION_COMMIT_CONFIGURATION);
void probedCommitConfiguration(AVCaptureSession* session) __asm__(
    "__wrap_" PROBED_SESSION_COMMIT_CONFIGURATION);
void probedCommitConfiguration(AVCaptureSession* session) {
    const Observation observation("AVCaptureSession::commitConfiguration", session);
    realCommitConfiguration(session);
}

using InputCall = void (AVCaptureSession::*)(const std::shared_ptr<AVCaptureInput>&);
static_assert(std::is_same_v<decltype(&AVCaptureSession::removeInput), InputCall>);
void realRemoveInput(AVCaptureSession*, const std::shared_ptr<AVCaptureInput>&) __asm__(
    "__real_" PROBED_SESSION_REMOVE_INPUT);
void probedRemoveInput(
    AVCaptureSession* session,
    const std::shared_ptr<AVCaptureInput>& input) __asm__("__wrap_" PROBED_SESSION_REMOVE_INPUT);
void probedRemoveInput(AVCaptureSession* session, const std::shared_ptr<AVCaptureInput>& input) {
    const Observation observation("AVCaptureSession::removeInput", session);
    realRemoveInput(session, input);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::addInput), InputCall>);
void realAddInput(AVCaptureSession*, const std::shared_ptr<AVCaptureInput>&) __asm__(
    "__real_" PROBED_SESSION_ADD_INPUT);
void probedAddInput(
    AVCaptureSession* session,
    const std::shared_ptr<AVCaptureInput>& input) __asm__("__wrap_" PROBED_SESSION_ADD_INPUT);
void probedAddInput(AVCaptureSession* session, const std::shared_ptr<AVCaptureInput>& input) {
    const Observation observation("AVCaptureSession::addInput", session);
    realAddInput(session, input);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::setSessionPreset),
                             void (AVCaptureSession::*)(const AVCaptureSessionPreset&)>);
void realSetSessionPreset(AVCaptureSession*, const AVCaptureSessionPreset&) __asm__(
    "__real_" PROBED_SESSION_SET_PRESET);
void probedSetSessionPreset(
    AVCaptureSession* session,
    const AVCaptureSessionPreset& preset) __asm__("__wrap_" PROBED_SESSION_SET_PRESET);
void probedSetSessionPreset(AVCaptureSession* session, const AVCaptureSessionPreset& preset) {
    const Observation observation("AVCaptureSession::setSessionPreset", session);
    realSetSessionPreset(session, preset);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::addOutput),
                             void (AVCaptureSession::*)(const std::shared_ptr<AVCaptureOutput>&)>);
void realAddOutput(AVCaptureSession*, const std::shared_ptr<AVCaptureOutput>&) __asm__(
    "__real_" PROBED_SESSION_ADD_OUTPUT);
void probedAddOutput(
    AVCaptureSession* session,
    const std::shared_ptr<AVCaptureOutput>& output) __asm__("__wrap_" PROBED_SESSION_ADD_OUTPUT);
void probedAddOutput(AVCaptureSession* session, const std::shared_ptr<AVCaptureOutput>& output) {
    const Observation observation("AVCaptureSession::addOutput", session);
    realAddOutput(session, output);
}

// UIApplication::sharedApplication: the way to the status bar's orientation.
static_assert(std::is_same_v<decltype(&UIApplication::sharedApplication),
                             const std::shared_ptr<UIApplication>& (*)()>);
const std::shared_ptr<UIApplication>& realSharedApplication() __asm__(
    "__real_" PROBED_SHARED_APPLICATION);
const std::shared_ptr<UIApplication>& probedSharedApplication() __asm__(
    "__wrap_" PROBED_SHARED_APPLICATION);
const std::shared_ptr<UIApplication>& probedSharedApplication() {
    const Observation observation("UIApplication::sharedApplication", nullptr);
    return realSharedApplication();
}

// DispatchQueue::async: work handed to a queue for later.
static_assert(std::is_same_v<decltype(&DispatchQueue::async), void (DispatchQueue::*)(DispatchQueue::Work)>);
void realAsync(DispatchQueue*, DispatchQueue::Work) __asm__("__real_" PROBED_QUEUE_ASYNC);
void probedAsync(DispatchQueue* queue, DispatchQueue::Work work) __asm__("__wrap_" PROBED_QUEUE_ASYNC);
void probedAsync(DispatchQueue* queue, DispatchQueue::Work work) {
    const Observation observation("DispatchQueue::async", queue);
    realAsync(queue, std::move(work));
}
