// Rendering a whole 480x360 BGRA camera frame into a CGImage, beside a plain copy of its bytes: a
// frame of unpadded rows is shared, not copied, so its render costs next to nothing; one with
// padded rows is copied row by row and should cost about one copy. Copies report their bytes a
// second.
#include <benchmark/benchmark.h>

#include <cstring>
#include <memory>
#include <vector>

#include "coreimage/CIContext.h"
#include "coreimage/CIImage.h"
#include "corevideo/CVPixelBuffer.h"

namespace {

constexpr std::size_t kWidth = 480;
constexpr std::size_t kHeight = 360;

CVPixelBufferRef makeFrame(std::size_t bytesPerRow) {
    auto frame = CVPixelBuffer::create(kWidth, kHeight, kCVPixelFormatType_32BGRA, bytesPerRow);
    for (std::size_t i = 0; i < frame->dataSize(); ++i) {
        frame->baseAddress()[i] = static_cast<std::uint8_t>(i * 31);
    }
    return frame;
}

void setBytes(benchmark::State& state) {
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * kWidth * kHeight * 4));
}

// What the camera view model does per frame: a CIImage, a fresh context, the whole extent rendered.
void renderFrame(benchmark::State& state, std::size_t bytesPerRow) {
    const bool copies = bytesPerRow != kWidth * 4;
    const CVPixelBufferRef frame = makeFrame(bytesPerRow);
    for (auto _ : state) {
        const auto image = CIImage::imageWithCVPixelBuffer(frame);
        const CIContext context;
        CGImageRef rendered = context.createCGImage(image, image->extent());
        benchmark::DoNotOptimize(rendered->bytes());
    }
    if (copies) {
        setBytes(state);
    }
}

void BM_CIContextRenderWholeFrame(benchmark::State& state) { renderFrame(state, kWidth * 4); }
void BM_CIContextRenderWholeFramePaddedRows(benchmark::State& state) { renderFrame(state, kWidth * 4 + 64); }

// The floor: one memcpy of the frame's bytes into a fresh allocation of the same size.
void BM_MemcpyWholeFrame(benchmark::State& state) {
    const CVPixelBufferRef frame = makeFrame(kWidth * 4);
    for (auto _ : state) {
        auto copy = std::make_unique_for_overwrite<std::uint8_t[]>(frame->dataSize());
        std::memcpy(copy.get(), frame->baseAddress(), frame->dataSize());
        benchmark::DoNotOptimize(copy.get());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

// A copy into a buffer kept from one iteration to the next: no allocation at all.
void BM_MemcpyWholeFrameIntoKeptBuffer(benchmark::State& state) {
    const CVPixelBufferRef frame = makeFrame(kWidth * 4);
    std::vector<std::uint8_t> copy(frame->dataSize());
    for (auto _ : state) {
        std::memcpy(copy.data(), frame->baseAddress(), frame->dataSize());
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    setBytes(state);
}

}  // namespace

BENCHMARK(BM_MemcpyWholeFrameIntoKeptBuffer);
BENCHMARK(BM_MemcpyWholeFrame);
BENCHMARK(BM_CIContextRenderWholeFrame);
BENCHMARK(BM_CIContextRenderWholeFramePaddedRows);

BENCHMARK_MAIN();
