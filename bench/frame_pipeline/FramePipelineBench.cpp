// The per-frame work of the camera view model on 480x360 BGRA frames, with and without a face.
// The three steps run on a serial queue as the video output runs them, while the main thread
// pumps the main queue for the preview hop; each is timed on that queue, and the benchmark
// reports their sum as the frame's time.
//
// Counters: capture_ms, preview_ms, detect_ms (means per frame), fps (frames per second the
// pipeline sustains on one core), overhead_pct (the framework's own share of a frame: everything
// but the detector call).
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <iostream>
#include <memory>
#include <string>

#include "ViewModels/CameraMasterViewModel.h"
#include "dispatch/DispatchQueue.h"
#include "dispatch/RunLoop.h"
#include "foundation/FatalError.h"
#include "simulator/SensorFrames.h"
#include "uikit/UIImage.h"

namespace {

using Clock = std::chrono::steady_clock;

CMSampleBufferRef frameOf(const std::string& sample) {
    const auto picture = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + sample);
    if (!picture) {
        fatalError("missing sample " + sample, __FILE__, __LINE__);
    }
    return CMSampleBuffer::create(
        SensorFrames::fromPicture(picture->CGImage(), AVCaptureDevicePosition::front, 480, 360));
}

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

void processFrames(benchmark::State& state, const std::string& sample) {
    const auto frame = frameOf(sample);
    const auto viewModel = std::make_shared<CameraMasterViewModel>();
    const auto videoQueue = DispatchQueue::create("bench.visiondetector.VideoDataOutputQueue");
    double capture = 0, preview = 0, detect = 0;

    for (auto _ : state) {
        std::atomic<bool> done{false};
        double frameTime = 0;
        // A request on every frame: the capture decision does its full work (photo or alert).
        viewModel->canTakePhoto.accept(true);
        videoQueue->async([&] {
            auto start = Clock::now();
            viewModel->captureIfRequested(frame);
            const double c = millisecondsSince(start);
            start = Clock::now();
            viewModel->refreshPreview(frame);
            const double p = millisecondsSince(start);
            start = Clock::now();
            viewModel->detectFaces(frame);
            const double d = millisecondsSince(start);
            capture += c, preview += p, detect += d;
            frameTime = c + p + d;
            done = true;
        });
        RunLoop::main().runUntil([&] { return done.load(); }, std::chrono::seconds(30));
        // The subscribers of the relays are the screen's; here nothing keeps the photos.
        state.SetIterationTime(frameTime / 1000.0);
    }

    const double frames = static_cast<double>(state.iterations());
    const double total = capture + preview + detect;
    state.counters["capture_ms"] = capture / frames;
    state.counters["preview_ms"] = preview / frames;
    state.counters["detect_ms"] = detect / frames;
    state.counters["fps"] = total > 0 ? 1000.0 * frames / total : 0;
    state.counters["overhead_pct"] = total > 0 ? 100.0 * (capture + preview) / total : 0;
}

}  // namespace

BENCHMARK_CAPTURE(processFrames, face, std::string("astronaut.jpg"))->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(processFrames, noface, std::string("coffee.jpg"))->UseManualTime()->Unit(benchmark::kMillisecond);

// The diagnostic line of a face-less frame is part of the measured work: standard output goes
// nowhere and the results go to standard error.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (std::freopen("/dev/null", "w", stdout) == nullptr) {
        return 1;
    }
    benchmark::ConsoleReporter reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
