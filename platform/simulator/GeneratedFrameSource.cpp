/*
 * Turns a generator function into a timed camera. TimedFrameSource decides when a frame is due and
 * calls emitFrame with its index. emitFrame asks the generator for a buffer and passes it to the
 * sink as a sensor frame. colourBars builds one such generator, which paints a scrolling bar
 * pattern.
 */
#include "simulator/GeneratedFrameSource.h"

#include <array>
#include <utility>

GeneratedFrameSource::GeneratedFrameSource(Generator generator, double framesPerSecond)
    : TimedFrameSource(framesPerSecond), generator_(std::move(generator)) {}

std::shared_ptr<GeneratedFrameSource> GeneratedFrameSource::colourBars(double framesPerSecond,
                                                                       std::size_t width,
                                                                       std::size_t height) {
    // Width and height are captured by value, so the generator keeps working after colourBars
    // returns. It holds no other state, and every camera thread reads the one static table without
    // changing it.
    auto generator = [width, height](std::uint64_t frameIndex) {
        // BGRA: white, yellow, cyan, green, magenta, red, blue, black.
        static constexpr std::array<std::array<std::uint8_t, 4>, 8> kBars = {{{255, 255, 255, 255},
                                                                              {0, 255, 255, 255},
                                                                              {255, 255, 0, 255},
                                                                              {0, 255, 0, 255},
                                                                              {255, 0, 255, 255},
                                                                              {0, 0, 255, 255},
                                                                              {255, 0, 0, 255},
                                                                              {0, 0, 0, 255}}};
        auto frame = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA);
        // Each of the eight bars is width / 8 pixels wide. At width 100 that is 12, so the bars
        // cover 96 columns and columns 96 to 99 wrap round to the first bar. The floor of 1 stops
        // the division below from being by zero when width is under 8.
        const std::size_t barWidth = std::max<std::size_t>(width / kBars.size(), 1);
        for (std::size_t y = 0; y < height; ++y) {
            // Rows are addressed through bytesPerRow, which can be larger than width * 4 when the
            // buffer pads its rows.
            std::uint8_t* row = frame->baseAddress() + y * frame->bytesPerRow();
            for (std::size_t x = 0; x < width; ++x) {
                // Adding the frame index shifts the pattern. With barWidth 80, column 0 shows bar
                // 0 at frame 0 and bar 1 at frame 80, so the bars move left one pixel per frame.
                const auto& bar = kBars[((x + frameIndex) / barWidth) % kBars.size()];
                std::copy(bar.begin(), bar.end(), row + x * 4);
            }
        }
        return frame;
    };
    return std::make_shared<GeneratedFrameSource>(std::move(generator), framesPerSecond);
}

bool GeneratedFrameSource::emitFrame(std::uint64_t index, CMTime time, AVCaptureDevicePosition,
                                     AVCaptureFrameSink& sink) {
    // The position is ignored, and the generator sees only the index. A null buffer skips only the
    // sink call; the result stays true.
    if (auto pixels = generator_(index)) {
        sink.sensorFrame(std::move(pixels), time);
    }
    return true;
}
