/*
 * Resamples and re-encodes pixel buffers for capture frames. scaleToFill crops the source,
 * centred, to the target's aspect and resamples it in two separable passes: precomputed per-axis
 * taps, then a horizontal pass into float rows covering only the source rows needed, then a
 * vertical pass into a new BGRA buffer rounded to bytes. readRow widens BGRA, ARGB, 24-bit RGB and
 * one-component sources to BGRA one row at a time. convert re-encodes BGRA into another format.
 * canRead and canWrite check pixel size and buffer extent before either step.
 */
#include "avfoundation/AVCaptureFrameConverter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

namespace {

// The source pixels that make up each pixel along one axis: output i takes `count[i]` source
// pixels from `first[i]` on, weighted by weights[offset[i]...].
struct Taps {
    // These vectors are parallel and indexed by output pixel. `weights` is one flat array that
    // `offset` slices.
    std::vector<std::size_t> first, count, offset;
    std::vector<float> weights;
};

// Output pixels 0..outSize-1 cover the source span [start, start + length) of an axis of
// sourceSize pixels.
Taps makeTaps(double start, double length, std::size_t sourceSize, std::size_t outSize) {
    Taps taps;
    // `step` is the number of source pixels per output pixel. A step of 1 or more shrinks; less
    // than 1 enlarges.
    const double step = length / static_cast<double>(outSize);
    const double last = static_cast<double>(sourceSize - 1);
    for (std::size_t i = 0; i < outSize; ++i) {
        taps.offset.push_back(taps.weights.size());
        if (step >= 1.0) {
            // Shrinking: the average over the source span the output pixel covers.
            const double a = std::clamp(start + static_cast<double>(i) * step, 0.0, last + 1.0);
            const double b = std::clamp(a + step, a, last + 1.0);
            const auto j0 = std::min(sourceSize - 1, static_cast<std::size_t>(std::floor(a)));
            const auto j1 = std::min(sourceSize, static_cast<std::size_t>(std::ceil(b)));
            taps.first.push_back(j0);
            float sum = 0;
            // max gives at least one tap even when the span was clamped to nothing at the edge.
            for (std::size_t j = j0; j < std::max(j1, j0 + 1); ++j) {
                const double cover = std::min(b, static_cast<double>(j + 1)) - std::max(a, static_cast<double>(j));
                const float w = static_cast<float>(std::max(cover, 0.0));
                taps.weights.push_back(w);
                sum += w;
            }
            taps.count.push_back(taps.weights.size() - taps.offset.back());
            for (std::size_t k = taps.offset.back(); k < taps.weights.size(); ++k) {
                // Weights are normalised to sum to 1. When every cover is 0, each tap gets an
                // equal share instead.
                taps.weights[k] = sum > 0 ? taps.weights[k] / sum : 1.0f / static_cast<float>(taps.count.back());
            }
        } else {
            // Enlarging: bilinear between the two nearest source pixel centres.
            const double centre = std::clamp(start + (static_cast<double>(i) + 0.5) * step - 0.5, 0.0, last);
            const auto j0 = static_cast<std::size_t>(std::floor(centre));
            const auto f = static_cast<float>(centre - static_cast<double>(j0));
            taps.first.push_back(j0);
            taps.weights.push_back(1.0f - f);
            // At the last source pixel the clamp has made f equal 0, so the single tap carries
            // weight 1.
            if (j0 + 1 < sourceSize) {
                taps.weights.push_back(f);
            }
            taps.count.push_back(taps.weights.size() - taps.offset.back());
        }
    }
    return taps;
}

// One row of the source as BGRA bytes.
void readRow(const AVCaptureFrameConverter::Pixels& source, std::size_t y, std::uint8_t* bgra) {
    // Rows are addressed by bytesPerRow, so any padding at the end of a row is skipped.
    const std::uint8_t* in = source.bytes + y * source.bytesPerRow;
    const std::size_t n = source.width;
    switch (source.pixelFormat) {
        case kCVPixelFormatType_32BGRA:
            std::memcpy(bgra, in, n * 4);
            break;
        case kCVPixelFormatType_32ARGB:
            for (std::size_t x = 0; x < n; ++x, in += 4, bgra += 4) {
                // ARGB bytes come in the reverse order of BGRA.
                bgra[0] = in[3], bgra[1] = in[2], bgra[2] = in[1], bgra[3] = in[0];
            }
            break;
        case kCVPixelFormatType_24RGB:
            for (std::size_t x = 0; x < n; ++x, in += 3, bgra += 4) {
                bgra[0] = in[2], bgra[1] = in[1], bgra[2] = in[0], bgra[3] = 255;
            }
            break;
        case kCVPixelFormatType_OneComponent8:
            for (std::size_t x = 0; x < n; ++x, ++in, bgra += 4) {
                // The grey value is copied into all three colour channels, and alpha is made
                // opaque.
                bgra[0] = bgra[1] = bgra[2] = *in, bgra[3] = 255;
            }
            break;
        default:
            break;
    }
}

// Adding 0.5 rounds to the nearest value before truncation, and the clamp keeps overshoot in
// range; for example 254.6 becomes 255.
std::uint8_t toByte(float v) { return static_cast<std::uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f)); }

}  // namespace

AVCaptureFrameConverter::Pixels AVCaptureFrameConverter::pixelsOf(const CVPixelBuffer& buffer) {
    // This only views the buffer's memory; no pixels are copied.
    return Pixels{buffer.baseAddress(), buffer.dataSize(),   buffer.width(),
                  buffer.height(),      buffer.bytesPerRow(), buffer.pixelFormat()};
}

bool AVCaptureFrameConverter::canRead(const Pixels& pixels) {
    const std::size_t pixel = CVPixelBuffer::bytesPerPixel(pixels.pixelFormat);
    // The last row need not be padded. A 2x2 BGRA buffer with 16 bytes per row needs 16 + 8 = 24
    // bytes.
    return pixel != 0 && pixels.bytes != nullptr && pixels.width > 0 && pixels.height > 0 &&
           pixels.bytesPerRow >= pixels.width * pixel &&
           pixels.dataSize >= pixels.bytesPerRow * (pixels.height - 1) + pixels.width * pixel;
}

// Writable means any format whose bytes per pixel are known.
bool AVCaptureFrameConverter::canWrite(OSType pixelFormat) { return CVPixelBuffer::bytesPerPixel(pixelFormat) != 0; }

CVPixelBufferRef AVCaptureFrameConverter::scaleToFill(const Pixels& source, std::size_t width, std::size_t height) {
    if (!canRead(source) || width == 0 || height == 0) {
        return nullptr;
    }
    // The largest centred part of the source with the frame's aspect.
    const double sw = static_cast<double>(source.width), sh = static_cast<double>(source.height);
    const double fw = static_cast<double>(width), fh = static_cast<double>(height);
    double cropW = sw, cropH = sh;
    // A 640x480 source into a 480x480 frame is too wide. cropW becomes 480, and the crop starts at
    // x = (640 − 480) / 2 = 80.
    if (sw * fh > sh * fw) {
        cropW = sh * fw / fh;
    } else {
        cropH = sw * fh / fw;
    }
    const Taps tx = makeTaps((sw - cropW) / 2, cropW, source.width, width);
    const Taps ty = makeTaps((sh - cropH) / 2, cropH, source.height, height);

    // Horizontal pass over the source rows the frame needs.
    const std::size_t rowFirst = ty.first.front();
    // Along an axis the taps' first rows never decrease, and neither do their ends. The front and
    // back taps therefore bound every row the vertical pass reads.
    const std::size_t rowEnd = ty.first.back() + ty.count.back();
    std::vector<std::uint8_t> sourceRow(source.width * 4);
    // Floats keep the precision between passes; there are four channels per output column for each
    // needed source row.
    std::vector<float> columns((rowEnd - rowFirst) * width * 4);
    for (std::size_t y = rowFirst; y < rowEnd; ++y) {
        readRow(source, y, sourceRow.data());
        float* out = &columns[(y - rowFirst) * width * 4];
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            const std::uint8_t* in = &sourceRow[tx.first[x] * 4];
            const float* w = &tx.weights[tx.offset[x]];
            float b = 0, g = 0, r = 0, a = 0;
            for (std::size_t k = 0; k < tx.count[x]; ++k, in += 4) {
                // Weighted sums are formed per channel in BGRA order; alpha is resampled like the
                // colours.
                b += w[k] * in[0], g += w[k] * in[1], r += w[k] * in[2], a += w[k] * in[3];
            }
            out[0] = b, out[1] = g, out[2] = r, out[3] = a;
        }
    }

    // Vertical pass into the frame.
    auto frame = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA);
    std::vector<float> sum(width * 4);
    for (std::size_t y = 0; y < height; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        const float* w = &ty.weights[ty.offset[y]];
        for (std::size_t k = 0; k < ty.count[y]; ++k) {
            // Rows in `columns` are stored relative to rowFirst.
            const float* in = &columns[(ty.first[y] + k - rowFirst) * width * 4];
            for (std::size_t i = 0; i < width * 4; ++i) {
                sum[i] += w[k] * in[i];
            }
        }
        // The output is written through its own bytesPerRow, which may differ from width × 4.
        std::uint8_t* out = frame->baseAddress() + y * frame->bytesPerRow();
        for (std::size_t i = 0; i < width * 4; ++i) {
            out[i] = toByte(sum[i]);
        }
    }
    return frame;
}

CVPixelBufferRef AVCaptureFrameConverter::convert(const CVPixelBufferRef& bgra, OSType pixelFormat) {
    // Only readable BGRA input is accepted. Every other source format has to pass through
    // scaleToFill first.
    if (!bgra || bgra->pixelFormat() != kCVPixelFormatType_32BGRA || !canRead(pixelsOf(*bgra)) ||
        !canWrite(pixelFormat)) {
        return nullptr;
    }
    if (pixelFormat == kCVPixelFormatType_32BGRA) {
        // For BGRA the input buffer itself is returned, so the caller shares it rather than
        // getting a copy.
        return bgra;
    }
    auto out = CVPixelBuffer::create(bgra->width(), bgra->height(), pixelFormat);
    for (std::size_t y = 0; y < bgra->height(); ++y) {
        const std::uint8_t* in = bgra->baseAddress() + y * bgra->bytesPerRow();
        std::uint8_t* o = out->baseAddress() + y * out->bytesPerRow();
        for (std::size_t x = 0; x < bgra->width(); ++x, in += 4) {
            const std::uint8_t b = in[0], g = in[1], r = in[2], a = in[3];
            switch (pixelFormat) {
                case kCVPixelFormatType_32ARGB:
                    o[0] = a, o[1] = r, o[2] = g, o[3] = b;
                    o += 4;
                    break;
                case kCVPixelFormatType_24RGB:
                    // Alpha is dropped in the 3-byte format.
                    o[0] = r, o[1] = g, o[2] = b;
                    o += 3;
                    break;
                default:  // OneComponent8: the luma
                    *o++ = static_cast<std::uint8_t>((77 * r + 150 * g + 29 * b + 128) >> 8);
                    break;
            }
        }
    }
    return out;
}
