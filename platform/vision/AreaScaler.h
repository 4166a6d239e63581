#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// Any thread (immutable once made).
// Scales 32-bit BGRA pictures of one size to another by area averaging: each output pixel is the
// mean of the part of the picture it covers, pixels at its edges weighed by the share of them it
// covers. Alpha is dropped.
class AreaScaler {
public:
    // Sizes of at least one pixel.
    AreaScaler(std::size_t fromWidth, std::size_t fromHeight, std::size_t toWidth, std::size_t toHeight);

    // The picture's size it scales from.
    std::size_t fromWidth() const { return fromWidth_; }
    std::size_t fromHeight() const { return fromHeight_; }
    // The size it scales to.
    std::size_t width() const { return columns_.size(); }
    std::size_t height() const { return rows_.size(); }

    // Reads fromHeight rows of `rowBytes` bytes from `bgra`; writes height() rows of width()
    // pixels of three floats each, blue, green and red from 0 to 255, without gaps.
    void scale(const std::uint8_t* bgra, std::size_t rowBytes, float* bgr) const;
    // The same, with `down` as the room for one row scaled down, which keeps its memory for the
    // next call.
    void scale(const std::uint8_t* bgra, std::size_t rowBytes, float* bgr, std::vector<float>& down) const;

private:
    // The picture's pixels (columns or rows) one output pixel covers: `count` from `first`,
    // weighed by the weights from `weightsAt`, which add up to one.
    struct Span {
        std::size_t first;
        std::size_t count;
        std::size_t weightsAt;
    };
    static std::vector<Span> spans(std::size_t from, std::size_t to, std::vector<float>& weights);

    // One row of the picture's BGRA values, scaled across to width() pixels.
    void scaleAcross(const float* bgra, float* bgr) const;

    std::size_t fromWidth_;
    std::size_t fromHeight_;
    std::vector<float> weights_;
    std::vector<Span> columns_;
    std::vector<Span> rows_;
};
