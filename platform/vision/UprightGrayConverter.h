#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "corevideo/CVPixelBuffer.h"
#include "uikit/UIImageOrientation.h"

// Any thread (immutable once made; it reads the frame it was made for).
// Turns a 32-bit BGRA frame upright, exactly as an image with the orientation is shown, makes it
// gray and scales it (bilinear), in one pass over the frame that reads each pixel it needs once:
// the picture a face detector scans.
class UprightGrayConverter {
public:
    // `frame` must be readable (FaceScanner::canRead) and outlive the converter; `scale` > 0
    // multiplies the upright size (each side at least one pixel).
    UprightGrayConverter(const CVPixelBuffer& frame, UIImageOrientation orientation, double scale);

    std::size_t width() const { return columns_.size(); }
    std::size_t height() const { return rows_.size(); }

    // Writes height() rows of width() gray pixels, rows of `rowBytes` bytes.
    void draw(std::uint8_t* gray, std::size_t rowBytes) const;

private:
    // Where one output column (or row) samples the upright frame: its two neighbouring upright
    // columns (rows) and the weight of the second one, in 256ths.
    struct Sample {
        std::size_t first;
        std::size_t second;
        std::uint32_t weight;
    };
    static std::vector<Sample> samples(std::size_t uprightLength, double scale);

    // One upright row, gray and scaled to the output width, in 256ths of a gray level.
    void scaledRow(std::size_t uprightY, std::vector<std::uint8_t>& gray, std::vector<std::uint16_t>& scaled) const;

    // The stored byte of upright pixel (x, y) is origin_ + x * stepX_ + y * stepY_.
    const std::uint8_t* origin_;
    std::ptrdiff_t stepX_;
    std::ptrdiff_t stepY_;
    std::size_t uprightWidth_;
    std::vector<Sample> columns_;
    std::vector<Sample> rows_;
};
