// The camera view model's per-frame entry, processFrame, on 480x360 BGRA frames with and without
// a face. Frames run on a serial queue as the video output runs them, while the main thread pumps
// the main queue for the preview hop; a capture request waits on every frame, so the capture
// decision does its full work (the photo, or the request for the no-face alert).
//
// processFrame is timed as a whole. Inside it, the probe on FaceDetector::results times the
// detector's own call: the program is linked through the platform probes, so neither the
// framework nor the platform carries a timer. The rest of the frame is the framework's share: the
// capture decision, the preview, and detection's own part (the options, the cached-detector
// lookup, the detector image, the orientation and the result line).
//
// Counters, means per frame: frame_ms, detector_ms, framework_ms; fps (the frames per second the
// pipeline sustains on one core); overhead_pct (the framework's share of a frame).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>

#include "ViewModels/CameraMasterViewModel.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "foundation/FatalError.h"
#include "foundation/Print.h"
#include "simulator/SensorFrames.h"
#include "simulator/probes/PlatformCallLog.h"
#include "uikit/UIImage.h"

namespace {

using Clock = std::chrono::steady_clock;
using Milliseconds = std::chrono::duration<double, std::milli>;

CMSampleBufferRef frameOf(const std::string& sample) {
    const auto picture = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + sample);
    if (!picture) {
        fatalError("missing sample " + sample, __FILE__, __LINE__);
    }
    return CMSampleBuffer::create(
        SensorFrames::fromPicture(picture->CGImage(), AVCaptureDevicePosition::front, 480, 360));
}

void processFrames(benchmark::State& state, const std::string& sample) {
    const auto frame = frameOf(sample);
    const auto viewModel = std::make_shared<CameraMasterViewModel>();
    const auto videoQueue = DispatchQueue::create("bench.visiondetector.VideoDataOutputQueue");
    // Runs one frame as the video output would, with a capture request waiting; its time in ms.
    const auto processOneFrame = [&] {
        double frameTime = 0;
        viewModel->canTakePhoto.accept(true);
        videoQueue->async([&] {
            const auto start = Clock::now();
            viewModel->processFrame(frame);
            frameTime = Milliseconds(Clock::now() - start).count();
            RunLoop::main().stop();
        });
        // The main thread sleeps in its run loop until work arrives, as an app's does.
        RunLoop::main().run();
        return frameTime;
    };
    // The first frame builds the detector that the cache hands back from then on: a one-off
    // outside the timing.
    processOneFrame();

    PlatformCallLog log;
    double total = 0, detector = 0;
    long detections = 0;
    for (auto _ : state) {
        const double frameTime = processOneFrame();
        for (const auto& call : log.take()) {
            if (call.name == "FaceDetector::results") {
                detector += Milliseconds(call.duration).count();
                ++detections;
            }
        }
        total += frameTime;
        state.SetIterationTime(frameTime / 1000.0);
    }

    const auto frames = static_cast<double>(state.iterations());
    if (detections != state.iterations()) {
        state.SkipWithError("the probe did not see one detector call per frame");
        return;
    }
    state.counters["frame_ms"] = total / frames;
    state.counters["detector_ms"] = detector / frames;
    state.counters["framework_ms"] = (total - detector) / frames;
    state.counters["fps"] = total > 0 ? 1000.0 * frames / total : 0;
    state.counters["overhead_pct"] = total > 0 ? 100.0 * (total - detector) / total : 0;
}

}  // namespace

BENCHMARK_CAPTURE(processFrames, face, std::string("astronaut.jpg"))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processFrames, noface, std::string("coffee.jpg"))->UseManualTime()->Unit(benchmark::kMillisecond);

// Standard output carries the report alone. The framework's diagnostic lines (one per face-less
// frame) go to /dev/null instead, each written and flushed as on standard output, so that a frame
// keeps the cost of its line.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    const std::shared_ptr<std::FILE> nowhere(std::fopen("/dev/null", "w"), [](std::FILE* file) {
        if (file) {
            std::fclose(file);
        }
    });
    if (!nowhere) {
        return 1;
    }
    setPrintSink([nowhere](std::string_view line) { writeLine(nowhere.get(), line); });
    benchmark::RunSpecifiedBenchmarks();
    setPrintSink({});
    benchmark::Shutdown();
    return 0;
}
