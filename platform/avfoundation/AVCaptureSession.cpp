/*
 * Keeps configuration edits in configured_ under one mutex and, at depth zero, copies them to
 * committed_ and the shared Pipeline through commitLocked, toggling only the outputs that changed
 * while running. Each camera thread that startCameraLocked starts feeds the Pipeline through a
 * CameraSink bound to a run number, and any later nextRun makes that sink's frames reach no
 * output. Camera threads are taken out under the lock and stopped by finish after it is released;
 * stopRunning first waits for each output's delegate calls.
 */
#include "avfoundation/AVCaptureSession.h"

#include <algorithm>
#include <optional>
#include <utility>

#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureFrame.h"
#include "avfoundation/AVCaptureFrameSource.h"
#include "dispatch/BlockingWait.h"
#include "foundation/FatalError.h"

namespace {

using FrameSize = AVCaptureFrameSink::FrameSize;

// The empty preset a new session has maps to the High size, and unknown strings map to none;
// setSessionPreset admits only known presets, so commits can dereference the result.
std::optional<FrameSize> frameSizeOf(const AVCaptureSessionPreset& preset) {
    if (preset == AVCaptureSessionPresetLow) {
        return FrameSize{192, 144};
    }
    if (preset == AVCaptureSessionPresetMedium) {
        return FrameSize{480, 360};
    }
    if (preset == AVCaptureSessionPreset640x480) {
        return FrameSize{640, 480};
    }
    if (preset == AVCaptureSessionPresetHigh || preset == AVCaptureSessionPreset1280x720 || preset.empty()) {
        return FrameSize{1280, 720};
    }
    return std::nullopt;
}

template <class T>
bool contains(const std::vector<std::shared_ptr<T>>& list, const std::shared_ptr<T>& item) {
    return std::ranges::find(list, item) != list.end();
}

}  // namespace

// Any thread.
// The running capture that camera threads feed: the committed outputs and frame size, and which
// camera run is current (frames of any other run are dropped). Shared with the camera thread,
// which may outlive the session.
class AVCaptureSession::Pipeline {
public:
    // Starts a new run: frames of earlier runs are dropped from now on.
    unsigned long nextRun() {
        // Example: startRunning takes run 1 and stopRunning makes it 2, after which a sink still
        // holding 1 reaches no output.
        std::lock_guard lock(mutex_);
        return ++run_;
    }
    void commit(std::vector<std::shared_ptr<AVCaptureOutput>> outputs, FrameSize frameSize) {
        std::lock_guard lock(mutex_);
        outputs_ = std::move(outputs);
        frameSize_ = frameSize;
    }
    FrameSize frameSize() const {
        std::lock_guard lock(mutex_);
        return frameSize_;
    }
    // Hands a frame of the run to every output; `make` builds it for the frame size.
    void deliver(unsigned long run, const std::function<AVCaptureFrame(FrameSize)>& make) {
        // Outputs and frame size are read under the lock, and the frame is made and handed on
        // after its release, so an output's own locking or conversion never holds this mutex. A
        // stale run gets no outputs.
        std::vector<std::shared_ptr<AVCaptureOutput>> outputs;
        FrameSize size;
        {
            std::lock_guard lock(mutex_);
            if (run == run_) {
                outputs = outputs_;
            }
            size = frameSize_;
        }
        // Made even when nobody takes it, so that its completion runs.
        const AVCaptureFrame frame = make(size);
        for (const auto& output : outputs) {
            output->captureFrame(frame);
        }
    }

private:
    mutable std::mutex mutex_;
    unsigned long run_ = 0;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs_;
    FrameSize frameSize_{};
};

// The camera thread of one run: what the frame source hands its frames to.
class AVCaptureSession::CameraSink : public AVCaptureFrameSink {
public:
    // Sharing the pipeline lets a detached camera thread keep delivering into it after the session
    // is gone.
    CameraSink(std::shared_ptr<Pipeline> pipeline, unsigned long run) : pipeline_(std::move(pipeline)), run_(run) {}

    FrameSize frameSize() const override { return pipeline_->frameSize(); }
    void sensorFrame(CVPixelBufferRef pixels, CMTime time, AVCaptureFrame::Completion completion) override {
        pipeline_->deliver(run_, [&](FrameSize size) {
            return AVCaptureFrame::sensor(std::move(pixels), time, size.width, size.height, std::move(completion));
        });
    }
    void sampleBuffer(CMSampleBufferRef buffer, AVCaptureFrame::Completion completion) override {
        pipeline_->deliver(run_,
                           [&](FrameSize) { return AVCaptureFrame::sampleBuffer(std::move(buffer), std::move(completion)); });
    }

private:
    const std::shared_ptr<Pipeline> pipeline_;
    const unsigned long run_;
};

std::atomic<bool> AVCaptureSession::refusesInputs_{false};
std::atomic<bool> AVCaptureSession::refusesOutputs_{false};

void AVCaptureSession::setRefusesInputs(bool refuses) { refusesInputs_.store(refuses); }
void AVCaptureSession::setRefusesOutputs(bool refuses) { refusesOutputs_.store(refuses); }

AVCaptureSession::AVCaptureSession() : pipeline_(std::make_shared<Pipeline>()) {
    pipeline_->commit({}, *frameSizeOf(committed_.preset));
}

AVCaptureSession::~AVCaptureSession() {
    std::jthread camera;
    {
        std::lock_guard lock(mutex_);
        // As stopRunning, without counting or waiting: nextRun drops the current run's frames and
        // stopDelivering cuts off queued ones.
        if (running_) {
            running_ = false;
            pipeline_->nextRun();
            for (const auto& output : committed_.outputs) {
                output->stopDelivering();
            }
            camera = std::move(cameraThread_);
        }
    }
    finish(std::move(camera));
}

void AVCaptureSession::finish(std::jthread camera) {
    if (!camera.joinable()) {
        return;
    }
    // request_stop makes the source's run() return. A thread cannot join itself, so a session
    // stopped from its own camera thread detaches it, which also leaves the jthread's destructor
    // nothing to join.
    camera.request_stop();
    if (camera.get_id() == std::this_thread::get_id()) {
        camera.detach();  // the source returns once this call is over
    } else {
        const BlockingWait blocked;
        camera.join();
    }
}

void AVCaptureSession::beginConfiguration() {
    std::lock_guard lock(mutex_);
    ++depth_;
}

void AVCaptureSession::commitConfiguration() {
    std::jthread previousCamera;
    {
        std::lock_guard lock(mutex_);
        if (depth_ == 0) {
            fatalError("AVCaptureSession.commitConfiguration without beginConfiguration", __FILE__, __LINE__);
        }
        if (--depth_ == 0) {
            previousCamera = commitLocked();
        }
    }
    // The old camera thread is joined after the lock is released, so other session calls are not
    // held up meanwhile.
    finish(std::move(previousCamera));
}

int AVCaptureSession::configurationDepth() const {
    std::lock_guard lock(mutex_);
    return depth_;
}

void AVCaptureSession::change(const std::function<void(Configuration&)>& edit) {
    std::jthread previousCamera;
    {
        std::lock_guard lock(mutex_);
        // The edit always lands in configured_, visible at once to the getters; inside a
        // configuration it waits there for the outermost commit.
        edit(configured_);
        if (depth_ == 0) {
            previousCamera = commitLocked();
        }
    }
    finish(std::move(previousCamera));
}

std::jthread AVCaptureSession::commitLocked() {
    const auto previousOutputs = std::exchange(committed_.outputs, configured_.outputs);
    committed_.inputs = configured_.inputs;
    committed_.preset = configured_.preset;
    // The pipeline is updated even when not running, so the next startRunning delivers to the
    // current outputs at the current size.
    pipeline_->commit(committed_.outputs, *frameSizeOf(committed_.preset));
    if (!running_) {
        return {};
    }
    // Only outputs on one side are toggled, so one kept across the commit keeps its epoch and its
    // queued frames. Example: {A, B} to {B, C} stops A, starts C and leaves B alone.
    for (const auto& output : previousOutputs) {
        if (!contains(committed_.outputs, output)) {
            output->stopDelivering();
        }
    }
    for (const auto& output : committed_.outputs) {
        if (!contains(previousOutputs, output)) {
            output->startDelivering();
        }
    }
    // A different camera, or none, gets a new run before the old thread is stopped, so frames its
    // source hands on until the join are dropped.
    if (cameraOf(committed_) == camera_) {
        return {};
    }
    std::jthread previousCamera = std::move(cameraThread_);
    startCameraLocked();
    return previousCamera;
}

std::shared_ptr<AVCaptureDevice> AVCaptureSession::cameraOf(const Configuration& configuration) {
    for (const auto& input : configuration.inputs) {
        if (auto deviceInput = std::dynamic_pointer_cast<AVCaptureDeviceInput>(input)) {
            return deviceInput->device();
        }
    }
    return nullptr;
}

void AVCaptureSession::startCameraLocked() {
    // nextRun happens even when no thread starts, so removing the camera while running still cuts
    // off the old run. camera_ is kept for a device without a frame source, so recommitting that
    // device changes nothing.
    const unsigned long run = pipeline_->nextRun();
    camera_ = cameraOf(committed_);
    if (!camera_ || !camera_->frameSource()) {
        return;
    }
    camera_->frameSource()->willRun();
    // mutable gives run() a non-const sink; std::jthread passes its own stop_token as the first
    // argument.
    cameraThread_ = std::jthread([sink = CameraSink(pipeline_, run), source = camera_->frameSource(),
                                  position = camera_->position()](std::stop_token stop) mutable {
        source->run(position, sink, std::move(stop));
    });
}

std::vector<std::shared_ptr<AVCaptureInput>> AVCaptureSession::inputs() const {
    std::lock_guard lock(mutex_);
    return configured_.inputs;
}

bool AVCaptureSession::canAddInput(const std::shared_ptr<AVCaptureInput>& input) const {
    std::lock_guard lock(mutex_);
    return !refusesInputs_.load() && input && !contains(configured_.inputs, input);
}

void AVCaptureSession::addInput(const std::shared_ptr<AVCaptureInput>& input) {
    if (!canAddInput(input)) {
        fatalError("AVCaptureSession.addInput: the session cannot add this input", __FILE__, __LINE__);
    }
    change([&](Configuration& c) { c.inputs.push_back(input); });
}

void AVCaptureSession::removeInput(const std::shared_ptr<AVCaptureInput>& input) {
    change([&](Configuration& c) { std::erase(c.inputs, input); });
}

std::vector<std::shared_ptr<AVCaptureOutput>> AVCaptureSession::outputs() const {
    std::lock_guard lock(mutex_);
    return configured_.outputs;
}

bool AVCaptureSession::canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const {
    std::lock_guard lock(mutex_);
    return !refusesOutputs_.load() && output && !contains(configured_.outputs, output);
}

void AVCaptureSession::addOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    if (!canAddOutput(output)) {
        fatalError("AVCaptureSession.addOutput: the session cannot add this output", __FILE__, __LINE__);
    }
    change([&](Configuration& c) { c.outputs.push_back(output); });
}

void AVCaptureSession::removeOutput(const std::shared_ptr<AVCaptureOutput>& output) {
    change([&](Configuration& c) { std::erase(c.outputs, output); });
}

AVCaptureSessionPreset AVCaptureSession::sessionPreset() const {
    std::lock_guard lock(mutex_);
    return configured_.preset;
}

bool AVCaptureSession::canSetSessionPreset(const AVCaptureSessionPreset& preset) const {
    // The empty preset is refused although frameSizeOf accepts it: it only marks a session no
    // preset was set on.
    return !preset.empty() && frameSizeOf(preset).has_value();
}

void AVCaptureSession::setSessionPreset(const AVCaptureSessionPreset& preset) {
    if (!canSetSessionPreset(preset)) {
        fatalError("AVCaptureSession.setSessionPreset: unknown preset " + preset, __FILE__, __LINE__);
    }
    change([&](Configuration& c) { c.preset = preset; });
}

void AVCaptureSession::startRunning() {
    std::lock_guard lock(mutex_);
    // Outputs start before the camera thread exists, so its first frame can already reach them.
    ++startRunningCount_;
    if (running_) {
        return;
    }
    running_ = true;
    for (const auto& output : committed_.outputs) {
        output->startDelivering();
    }
    startCameraLocked();
}

void AVCaptureSession::stopRunning() {
    std::jthread camera;
    std::vector<std::shared_ptr<AVCaptureOutput>> outputs;
    {
        std::lock_guard lock(mutex_);
        ++stopRunningCount_;
        if (running_) {
            running_ = false;
            pipeline_->nextRun();
            for (const auto& output : committed_.outputs) {
                output->stopDelivering();
            }
            camera_.reset();
            camera = std::move(cameraThread_);
        }
        // Copied even when not running, so a repeated stopRunning still waits for delegate calls
        // in progress.
        outputs = committed_.outputs;
    }
    // Waiting happens outside the lock, since a delegate being waited for may itself call
    // stopRunning on this session; stopDelivering before it keeps queued frames from starting new
    // calls.
    for (const auto& output : outputs) {
        output->waitUntilIdle();
    }
    finish(std::move(camera));
}

bool AVCaptureSession::isRunning() const {
    std::lock_guard lock(mutex_);
    return running_;
}

int AVCaptureSession::startRunningCount() const {
    std::lock_guard lock(mutex_);
    return startRunningCount_;
}

int AVCaptureSession::stopRunningCount() const {
    std::lock_guard lock(mutex_);
    return stopRunningCount_;
}
