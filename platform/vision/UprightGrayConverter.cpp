/*
 * Turns a BGRA frame into a scaled, upright gray picture. The constructor reduces the orientation
 * to a start pointer and two signed strides, then precomputes bilinear samples for each output
 * column and row. draw converts each needed upright row to gray, scales it across in 256ths, and
 * blends two such rows for each output row. A row shared with the previous output row is reused
 * rather than converted again.
 */
#include "vision/UprightGrayConverter.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>

#include "uikit/UIImageOrientationMap.h"

namespace {

constexpr std::size_t kBytesPerPixel = 4;

// Luma of a BGRA pixel (ITU-R BT.601 weights in 256ths).
inline std::uint32_t luma(const std::uint8_t* bgra) {
    // The weights sum to 256 and the +128 rounds, so white stays white: (256 * 255 + 128) >> 8 =
    // 255.
    return (29 * std::uint32_t{bgra[0]} + 150 * std::uint32_t{bgra[1]} + 77 * std::uint32_t{bgra[2]} + 128) >> 8;
}

}  // namespace

UprightGrayConverter::UprightGrayConverter(const CVPixelBuffer& frame, UIImageOrientation orientation,
                                           double scale) {
    const UIImageOrientationMap map(orientation, frame.width(), frame.height());
    // Differences of offsets give signed steps, so a rotated or mirrored orientation becomes a
    // start pointer plus two strides, with no mapping per pixel.
    const auto offset = [&](std::size_t x, std::size_t y) {
        return map.storedX(x, y) * static_cast<std::ptrdiff_t>(kBytesPerPixel) +
               map.storedY(x, y) * static_cast<std::ptrdiff_t>(frame.bytesPerRow());
    };
    origin_ = frame.baseAddress() + offset(0, 0);
    stepX_ = offset(1, 0) - offset(0, 0);
    stepY_ = offset(0, 1) - offset(0, 0);
    uprightWidth_ = map.uprightWidth();
    columns_ = samples(map.uprightWidth(), scale);
    rows_ = samples(map.uprightHeight(), scale);
}

std::vector<UprightGrayConverter::Sample> UprightGrayConverter::samples(std::size_t uprightLength, double scale) {
    // Example: 640 upright pixels at scale 0.5 give 320 samples. Output 0 lands at 0.5 (pixels 0
    // and 1, weight 128) and output 319 at 638.5 (pixels 638 and 639). At scale 4 the first two
    // centres fall below 0 and clamp to pixel 0 with weight 0.
    const auto length = std::max<std::size_t>(1, std::lround(static_cast<double>(uprightLength) * scale));
    // Needs a length that is not zero, as canRead guarantees; the clamp keeps both neighbours
    // inside the frame.
    const double last = static_cast<double>(uprightLength - 1);
    std::vector<Sample> result(length);
    for (std::size_t i = 0; i < length; ++i) {
        // The output pixel's centre, in upright pixels.
        const double at = std::clamp((static_cast<double>(i) + 0.5) / scale - 0.5, 0.0, last);
        const auto first = static_cast<std::size_t>(at);
        const auto second = std::min(first + 1, uprightLength - 1);
        // Rounding can give 256, which puts all the weight on the second pixel.
        const auto weight = static_cast<std::uint32_t>(std::lround((at - static_cast<double>(first)) * 256));
        result[i] = Sample{first, second, weight};
    }
    return result;
}

void UprightGrayConverter::scaledRow(std::size_t uprightY, std::vector<std::uint8_t>& gray,
                                     std::vector<std::uint16_t>& scaled) const {
    const std::uint8_t* pixel = origin_ + static_cast<std::ptrdiff_t>(uprightY) * stepY_;
    for (std::size_t x = 0; x < uprightWidth_; ++x, pixel += stepX_) {
        gray[x] = static_cast<std::uint8_t>(luma(pixel));
    }
    for (std::size_t x = 0; x < columns_.size(); ++x) {
        const Sample& column = columns_[x];
        // The two weights sum to 256, so the largest value is 255 * 256 = 65280, which fits in 16
        // bits.
        scaled[x] = static_cast<std::uint16_t>(gray[column.first] * (256 - column.weight) +
                                               gray[column.second] * column.weight);
    }
}

void UprightGrayConverter::draw(std::uint8_t* gray, std::size_t rowBytes) const {
    // The two upright rows the current output row lies between, each read once.
    std::vector<std::uint8_t> uprightRow(uprightWidth_);
    std::vector<std::uint16_t> upper(columns_.size());
    std::vector<std::uint16_t> lower(columns_.size());
    std::size_t upperY = SIZE_MAX;
    std::size_t lowerY = SIZE_MAX;
    for (std::size_t y = 0; y < rows_.size(); ++y, gray += rowBytes) {
        const Sample& row = rows_[y];
        if (upperY != row.first) {
            // Moving down, the previous lower row is this row's upper one, and swapping reuses it
            // instead of converting it again.
            if (lowerY == row.first) {
                std::swap(upper, lower);
                std::swap(upperY, lowerY);
            } else {
                scaledRow(row.first, uprightRow, upper);
                upperY = row.first;
            }
        }
        if (lowerY != row.second) {
            scaledRow(row.second, uprightRow, lower);
            lowerY = row.second;
        }
        for (std::size_t x = 0; x < columns_.size(); ++x) {
            // Both factors are in 256ths, so the sum is in 65536ths; the +32768 rounds before the
            // shift, and the maximum, 65280 * 256 + 32768, shifts to 255.
            gray[x] = static_cast<std::uint8_t>((upper[x] * (256 - row.weight) + lower[x] * row.weight + 32768) >> 16);
        }
    }
}
