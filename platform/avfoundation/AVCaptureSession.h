#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "avfoundation/AVCaptureDevice.h"
#include "avfoundation/AVCaptureInput.h"
#include "avfoundation/AVCaptureOutput.h"
#include "avfoundation/AVCaptureSessionPreset.h"

class SimulatedCameras;

// Any thread.
// Carries the frames of a camera (its first input's) to its outputs while it runs. Changes made
// between beginConfiguration and the outermost commitConfiguration show at once in inputs(),
// outputs() and sessionPreset(), and reach the running capture together at that commit; outside a
// configuration each change takes effect at once. While running, the camera's frame source runs
// on a thread of the session's own.
class AVCaptureSession {
public:
    // No input, no output, no preset.
    AVCaptureSession();
    // Stops delivering first, on whichever thread lets the session go, without waiting for
    // delegate calls in progress.
    ~AVCaptureSession();
    AVCaptureSession(const AVCaptureSession&) = delete;
    AVCaptureSession& operator=(const AVCaptureSession&) = delete;

    // Configurations nest; changes take effect at the outermost commit. A commit without a
    // begin stops the program.
    void beginConfiguration();
    void commitConfiguration();
    // How many configurations are open.
    int configurationDepth() const;

    std::vector<std::shared_ptr<AVCaptureInput>> inputs() const;
    // False while the simulator refuses inputs, for no input, and for one the session has.
    bool canAddInput(const std::shared_ptr<AVCaptureInput>& input) const;
    // Stops the program for an input canAddInput refuses.
    void addInput(const std::shared_ptr<AVCaptureInput>& input);
    void removeInput(const std::shared_ptr<AVCaptureInput>& input);

    std::vector<std::shared_ptr<AVCaptureOutput>> outputs() const;
    // False while the simulator refuses outputs, for no output, and for one the session has.
    bool canAddOutput(const std::shared_ptr<AVCaptureOutput>& output) const;
    // Stops the program for an output canAddOutput refuses.
    void addOutput(const std::shared_ptr<AVCaptureOutput>& output);
    void removeOutput(const std::shared_ptr<AVCaptureOutput>& output);

    // The empty preset until one is set.
    AVCaptureSessionPreset sessionPreset() const;
    bool canSetSessionPreset(const AVCaptureSessionPreset& preset) const;
    // Stops the program for a preset this platform does not know.
    void setSessionPreset(const AVCaptureSessionPreset& preset);

    // Return once the session runs, or has stopped: after stopRunning returns no new frame
    // reaches a delegate, and every delegate call that began before has returned, but for calls
    // that are stopping a session themselves (the one on the calling thread, and another
    // delegate's that calls stopRunning at the same time): stopRunning from any delegate queue
    // of the session returns. So stopRunning must not run where such a call waits for the caller:
    // not on the main thread while a delegate waits for the main queue, nor on a queue that the
    // main thread is waiting for meanwhile. Both are safe to repeat and count every call.
    void startRunning();
    void stopRunning();
    bool isRunning() const;
    int startRunningCount() const;
    int stopRunningCount() const;

private:
    friend class SimulatedCameras;
    static void setRefusesInputs(bool refuses);
    static void setRefusesOutputs(bool refuses);
    static std::atomic<bool> refusesInputs_;
    static std::atomic<bool> refusesOutputs_;

    struct Configuration {
        std::vector<std::shared_ptr<AVCaptureInput>> inputs;
        std::vector<std::shared_ptr<AVCaptureOutput>> outputs;
        AVCaptureSessionPreset preset;
    };
    class Pipeline;
    class CameraSink;

    // Edits the configuration; outside a configuration the edit is committed at once.
    void change(const std::function<void(Configuration&)>& edit);
    // With the lock held: makes the configuration the committed one and, while running, hands
    // the change to the capture. Returns the camera thread to stop, if the camera changed.
    std::jthread commitLocked();
    // With the lock held: runs the committed camera's source on a new camera thread, if any.
    void startCameraLocked();
    // The camera of the configuration: its first input's.
    static std::shared_ptr<AVCaptureDevice> cameraOf(const Configuration& configuration);
    // Stops a camera thread that the lock no longer guards: waits for it unless it is the
    // calling thread.
    static void finish(std::jthread camera);

    mutable std::mutex mutex_;
    Configuration configured_;
    Configuration committed_;
    int depth_ = 0;
    bool running_ = false;
    int startRunningCount_ = 0;
    int stopRunningCount_ = 0;
    std::shared_ptr<AVCaptureDevice> camera_;  // the committed camera, while running
    std::shared_ptr<Pipeline> pipeline_;
    std::jthread cameraThread_;
};
