#pragma once

#include <memory>
#include <optional>

#include "RecordingDelegate.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "avfoundation/AVCaptureSession.h"
#include "avfoundation/AVCaptureVideoDataOutput.h"
#include "simulator/SimulatedCameras.h"

// The test's thread.
// A session configured as the camera screen configures its own: a new front camera as input,
// the preset (none for the empty one), a 32-bit BGRA video output discarding late frames, and a recording delegate on a
// serial queue of its own. Not yet running.
struct CaptureRig {
    std::shared_ptr<AVCaptureDevice> camera;
    std::shared_ptr<AVCaptureSession> session;
    std::shared_ptr<AVCaptureVideoDataOutput> output;
    std::shared_ptr<RecordingDelegate> delegate;
    std::shared_ptr<DispatchQueue> queue;

    explicit CaptureRig(std::shared_ptr<AVCaptureFrameSource> source,
                        const AVCaptureSessionPreset& preset = AVCaptureSessionPresetMedium)
        : camera(SimulatedCameras::install(AVCaptureDevicePosition::front, std::move(source))),
          session(std::make_shared<AVCaptureSession>()),
          output(std::make_shared<AVCaptureVideoDataOutput>()),
          delegate(std::make_shared<RecordingDelegate>()),
          queue(DispatchQueue::create("org.quorel.test.VideoDataOutputQueue")) {
        std::optional<Error> error;
        auto input = AVCaptureDeviceInput::make(camera, error);
        session->beginConfiguration();
        session->addInput(input);
        if (!preset.empty()) {
            session->setSessionPreset(preset);
        }
        output->setVideoSettings({{kCVPixelBufferPixelFormatTypeKey, kCVPixelFormatType_32BGRA}});
        output->setAlwaysDiscardsLateVideoFrames(true);
        output->setSampleBufferDelegate(delegate, queue);
        session->addOutput(output);
        session->commitConfiguration();
    }
    // A test that fails while it holds the delegate must not leave its queue blocked.
    ~CaptureRig() {
        if (delegate) {
            delegate->release();
        }
    }
    CaptureRig(const CaptureRig&) = delete;
    CaptureRig& operator=(const CaptureRig&) = delete;
};
