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
    Observation(const char* name, const void* receiver, const FaceDetectorOptions* detectorOptions = nullptr) {
        if (PlatformCallLog::isRecording()) {
            call_.emplace();
            call_->name = name;
            call_->receiver = receiver;
            call_->onMainThread = Thread::isMainThread();
            call_->queue = DispatchQueue::current();
            if (detectorOptions) {
                call_->detectorOptions = *detectorOptions;
            }
            start_ = Clock::now();
        }
    }
    ~Observation() {
        if (call_) {
            call_->duration = Clock::now() - start_;
            PlatformCallLog::record(std::move(*call_));
        }
    }
    void noteImageOrientation(UIImageOrientation orientation) {
        if (call_) {
            call_->imageOrientation = orientation;
        }
    }
    Observation(const Observation&) = delete;
    Observation& operator=(const Observation&) = delete;

private:
    std::optional<PlatformCall> call_;
    Clock::time_point start_;
};

}  // namespace

// Declares `real` as the platform's function of the probed call SYMBOL and `probed` as the
// function the linker calls in its place, both taking the parameters given.
#define QUOREL_PROBE(SYMBOL, Result, real, probed, ...)   \
    Result real(__VA_ARGS__) __asm__("__real_" SYMBOL); \
    Result probed(__VA_ARGS__) __asm__("__wrap_" SYMBOL)

// FaceDetector::results: the detector's own call, with its options.
static_assert(std::is_same_v<decltype(&FaceDetector::results),
                             std::vector<Face> (FaceDetector::*)(const DetectorImage&, std::optional<Error>&) const>);
QUOREL_PROBE(PROBED_FACE_DETECTOR_RESULTS, std::vector<Face>, realResults, probedResults, const FaceDetector*,
             const DetectorImage&, std::optional<Error>&);
std::vector<Face> probedResults(const FaceDetector* detector, const DetectorImage& image, std::optional<Error>& error) {
    Observation observation("FaceDetector::results", detector, &detector->options());
    observation.noteImageOrientation(image.orientation());
    return realResults(detector, image, error);
}

// AVCaptureSession's configuration calls.
using SessionCall = void (AVCaptureSession::*)();
using InputCall = void (AVCaptureSession::*)(const std::shared_ptr<AVCaptureInput>&);

static_assert(std::is_same_v<decltype(&AVCaptureSession::beginConfiguration), SessionCall>);
QUOREL_PROBE(PROBED_SESSION_BEGIN_CONFIGURATION, void, realBeginConfiguration, probedBeginConfiguration,
             AVCaptureSession*);
void probedBeginConfiguration(AVCaptureSession* session) {
    const Observation observation("AVCaptureSession::beginConfiguration", session);
    realBeginConfiguration(session);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::commitConfiguration), SessionCall>);
QUOREL_PROBE(PROBED_SESSION_COMMIT_CONFIGURATION, void, realCommitConfiguration, probedCommitConfiguration,
             AVCaptureSession*);
void probedCommitConfiguration(AVCaptureSession* session) {
    const Observation observation("AVCaptureSession::commitConfiguration", session);
    realCommitConfiguration(session);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::removeInput), InputCall>);
QUOREL_PROBE(PROBED_SESSION_REMOVE_INPUT, void, realRemoveInput, probedRemoveInput, AVCaptureSession*,
             const std::shared_ptr<AVCaptureInput>&);
void probedRemoveInput(AVCaptureSession* session, const std::shared_ptr<AVCaptureInput>& input) {
    const Observation observation("AVCaptureSession::removeInput", session);
    realRemoveInput(session, input);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::addInput), InputCall>);
QUOREL_PROBE(PROBED_SESSION_ADD_INPUT, void, realAddInput, probedAddInput, AVCaptureSession*,
             const std::shared_ptr<AVCaptureInput>&);
void probedAddInput(AVCaptureSession* session, const std::shared_ptr<AVCaptureInput>& input) {
    const Observation observation("AVCaptureSession::addInput", session);
    realAddInput(session, input);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::setSessionPreset),
                             void (AVCaptureSession::*)(const AVCaptureSessionPreset&)>);
QUOREL_PROBE(PROBED_SESSION_SET_PRESET, void, realSetSessionPreset, probedSetSessionPreset, AVCaptureSession*,
             const AVCaptureSessionPreset&);
void probedSetSessionPreset(AVCaptureSession* session, const AVCaptureSessionPreset& preset) {
    const Observation observation("AVCaptureSession::setSessionPreset", session);
    realSetSessionPreset(session, preset);
}

static_assert(std::is_same_v<decltype(&AVCaptureSession::addOutput),
                             void (AVCaptureSession::*)(const std::shared_ptr<AVCaptureOutput>&)>);
QUOREL_PROBE(PROBED_SESSION_ADD_OUTPUT, void, realAddOutput, probedAddOutput, AVCaptureSession*,
             const std::shared_ptr<AVCaptureOutput>&);
void probedAddOutput(AVCaptureSession* session, const std::shared_ptr<AVCaptureOutput>& output) {
    const Observation observation("AVCaptureSession::addOutput", session);
    realAddOutput(session, output);
}

// UIApplication::sharedApplication: the way to the status bar's orientation.
static_assert(std::is_same_v<decltype(&UIApplication::sharedApplication), const std::shared_ptr<UIApplication>& (*)()>);
QUOREL_PROBE(PROBED_SHARED_APPLICATION, const std::shared_ptr<UIApplication>&, realSharedApplication,
             probedSharedApplication);
const std::shared_ptr<UIApplication>& probedSharedApplication() {
    const Observation observation("UIApplication::sharedApplication", nullptr);
    return realSharedApplication();
}

// DispatchQueue::async: work handed to a queue for later.
static_assert(std::is_same_v<decltype(&DispatchQueue::async), void (DispatchQueue::*)(DispatchQueue::Work)>);
QUOREL_PROBE(PROBED_QUEUE_ASYNC, void, realAsync, probedAsync, DispatchQueue*, DispatchQueue::Work);
void probedAsync(DispatchQueue* queue, DispatchQueue::Work work) {
    const Observation observation("DispatchQueue::async", queue);
    realAsync(queue, std::move(work));
}
