/*
 * Scales a picture in two passes from tables built once per size pair. The constructor turns each
 * axis into spans, each a run of source pixels with coverage weights, and both axes' weights share
 * one list. `scale` blends each output row's source rows into one float row, then `scaleAcross`
 * blends that row's columns into BGR triples. The tables never change after construction, so one
 * scaler serves any number of calls.
 */
#include "vision/AreaScaler.h"

#include <algorithm>
#include <cmath>

namespace {

// Source pixels are four bytes apart, but only the first three channels are summed, so alpha never
// reaches the output.
constexpr std::size_t kBytesPerPixel = 4;
constexpr std::size_t kChannels = 3;

}  // namespace

AreaScaler::AreaScaler(std::size_t fromWidth, std::size_t fromHeight, std::size_t toWidth, std::size_t toHeight)
    : fromWidth_(fromWidth), fromHeight_(fromHeight) {
    // Both lists of spans point into the one list of weights, the rows' after the columns'.
    columns_ = spans(fromWidth, toWidth, weights_);
    rows_ = spans(fromHeight, toHeight, weights_);
}

std::vector<AreaScaler::Span> AreaScaler::spans(std::size_t from, std::size_t to, std::vector<float>& weights) {
    // Output pixel i covers [i, i + 1) * ratio of the picture.
    const double ratio = static_cast<double>(from) / static_cast<double>(to);
    std::vector<Span> result(to);
    for (std::size_t i = 0; i < to; ++i) {
        const double start = static_cast<double>(i) * ratio;
        const double end = static_cast<double>(i + 1) * ratio;
        const auto first = static_cast<std::size_t>(start);
        // The cap at `from` keeps rounding in `end` from reaching past the picture. For example,
        // from 5 to 2 gives a ratio of 2.5: output 0 spans pixels 0 to 2 (last 3), and output 1
        // spans pixels 2 to 4.
        const std::size_t last = std::min(from, static_cast<std::size_t>(std::ceil(end)));  // past the end
        result[i] = Span{first, last - first, weights.size()};
        for (std::size_t j = first; j < last; ++j) {
            const double covered = std::min(static_cast<double>(j + 1), end) - std::max(static_cast<double>(j), start);
            // Dividing the covered length by the ratio makes each span's weights sum to one. In
            // the 5-to-2 example, output 0 gets 0.4, 0.4 and 0.2, and output 1 gets 0.2, 0.4 and
            // 0.4.
            weights.push_back(static_cast<float>(covered / ratio));
        }
    }
    return result;
}

void AreaScaler::scaleAcross(const float* bgra, float* bgr) const {
    for (const Span& column : columns_) {
        const float* weight = weights_.data() + column.weightsAt;
        // Indexes the down-scaled float row, which holds fromWidth four-value pixels.
        const float* pixel = bgra + column.first * kBytesPerPixel;
        float blue = 0;
        float green = 0;
        float red = 0;
        for (std::size_t k = 0; k < column.count; ++k, pixel += kBytesPerPixel) {
            blue += weight[k] * pixel[0];
            green += weight[k] * pixel[1];
            red += weight[k] * pixel[2];
        }
        *bgr++ = blue;
        *bgr++ = green;
        *bgr++ = red;
    }
}

void AreaScaler::scale(const std::uint8_t* bgra, std::size_t rowBytes, float* bgr) const {
    std::vector<float> down;
    scale(bgra, rowBytes, bgr, down);
}

void AreaScaler::scale(const std::uint8_t* bgra, std::size_t rowBytes, float* bgr, std::vector<float>& down) const {
    // Down first, over whole rows (a loop the compiler vectorises), then across the few rows left.
    const std::size_t rowValues = fromWidth_ * kBytesPerPixel;
    // A reused `down` keeps its capacity, so it reallocates only when a wider picture arrives.
    down.resize(rowValues);
    for (const Span& row : rows_) {
        const float* weight = weights_.data() + row.weightsAt;
        // `rowBytes` may exceed the row's pixel bytes; only the first rowValues bytes of each row
        // are read.
        const std::uint8_t* source = bgra + row.first * rowBytes;
        for (std::size_t i = 0; i < rowValues; ++i) {
            // The first row assigns rather than adds, so values left over from the previous output
            // row or call need no clearing.
            down[i] = weight[0] * static_cast<float>(source[i]);
        }
        for (std::size_t k = 1; k < row.count; ++k) {
            source += rowBytes;
            for (std::size_t i = 0; i < rowValues; ++i) {
                down[i] += weight[k] * static_cast<float>(source[i]);
            }
        }
        scaleAcross(down.data(), bgr);
        // Output rows are packed back to back, width() times three floats each.
        bgr += width() * kChannels;
    }
}
