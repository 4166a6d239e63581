/*
 * Tests UprightGrayConverter, which turns a BGRA frame into an upright gray image for a given
 * UIImageOrientation and scale, and the FaceScanner::canRead check of which frames can be read at
 * all. The tests build gray frames so that the expected gray values are the stored bytes
 * themselves. They then compare the converter's size and drawn pixels against the
 * UIImageOrientationMap, against hand-worked interpolation values and against luma weights.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "corevideo/CVPixelBuffer.h"
#include "support/CaseNames.h"
#include "uikit/UIImageOrientationMap.h"
#include "vision/FaceScanner.h"
#include "vision/UprightGrayConverter.h"

namespace {

using Image = UIImageOrientation;

// A BGRA frame whose pixels are gray (blue = green = red), so that their gray value is exact.
CVPixelBufferRef grayFrame(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& values,
                           std::size_t bytesPerRow = 0) {
    auto frame = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA, bytesPerRow);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Rows are addressed through the frame's own bytesPerRow, so padding bytes after each
            // row are skipped and left unwritten.
            std::uint8_t* pixel = frame->baseAddress() + y * frame->bytesPerRow() + x * 4;
            pixel[0] = pixel[1] = pixel[2] = values[y * width + x];
            pixel[3] = 255;
        }
    }
    return frame;
}

std::vector<std::uint8_t> draw(const UprightGrayConverter& converter) {
    std::vector<std::uint8_t> gray(converter.width() * converter.height());
    // The row stride passed equals the width, so the drawn pixels come out packed row after row
    // with no gaps.
    converter.draw(gray.data(), converter.width());
    return gray;
}

TEST(UprightGrayConverter, ReadsOnlyWellFormedBgraFrames) {
    struct Case {
        const char* name;
        CVPixelBufferRef frame;
        bool readable;
    };
    // With 4 pixels of 4 bytes a row needs at least 16 bytes. A stride of 20 passes, a stride of
    // 12 fails, and 40 bytes fall short of the 16 * 3 = 48 that 3 rows need.
    const Case cases[] = {
        {"BGRA", CVPixelBuffer::create(4, 3, kCVPixelFormatType_32BGRA), true},
        {"BGRA with padded rows", CVPixelBuffer::create(4, 3, kCVPixelFormatType_32BGRA, 20), true},
        {"ARGB", CVPixelBuffer::create(4, 3, kCVPixelFormatType_32ARGB), false},
        {"one component", CVPixelBuffer::create(4, 3, kCVPixelFormatType_OneComponent8), false},
        {"unknown format", CVPixelBuffer::create(4, 3, 0x31323334), false},
        {"no width", CVPixelBuffer::create(0, 3, kCVPixelFormatType_32BGRA), false},
        {"no height", CVPixelBuffer::create(4, 0, kCVPixelFormatType_32BGRA), false},
        {"rows too short", CVPixelBuffer::create(4, 3, kCVPixelFormatType_32BGRA, 12), false},
        {"bytes too few",
         CVPixelBuffer::createWithBytes(4, 3, kCVPixelFormatType_32BGRA, 16, std::vector<std::uint8_t>(40)), false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FaceScanner::canRead(*c.frame), c.readable) << c.name;
    }
}

class EveryOrientation : public testing::TestWithParam<Image> {};

// At scale 1 the converter shows exactly the pixels the orientation map puts upright, also from
// rows with padding.
TEST_P(EveryOrientation, StandsTheFrameUprightAsTheOrientationShowsIt) {
    const std::vector<std::uint8_t> stored{10, 20, 30, 40, 50, 60};  // 3 x 2
    // A stride of 20 gives each 12-byte row 8 bytes of padding.
    const auto frame = grayFrame(3, 2, stored, 3 * 4 + 8);
    const UIImageOrientationMap map(GetParam(), 3, 2);
    std::vector<std::uint8_t> expected(6);
    // The expected image comes from the map applied to the unpadded values, so the converter must
    // ignore the frame's padding to match it.
    map.toUpright(stored.data(), 3, 1, expected.data(), map.uprightWidth());

    const UprightGrayConverter converter(*frame, GetParam(), 1.0);
    EXPECT_EQ(converter.width(), map.uprightWidth());
    EXPECT_EQ(converter.height(), map.uprightHeight());
    EXPECT_EQ(draw(converter), expected);
}

INSTANTIATE_TEST_SUITE_P(Orientations, EveryOrientation,
                         testing::Values(Image::up, Image::down, Image::left, Image::right, Image::upMirrored,
                                         Image::downMirrored, Image::leftMirrored, Image::rightMirrored),
                         [](const auto& info) { return CaseNames::of(info.param); });

TEST(UprightGrayConverter, EnlargesBilinearlyAndShrinks) {
    const auto frame = grayFrame(2, 1, {0, 255});
    const UprightGrayConverter doubled(*frame, Image::up, 2.0);
    // Doubling 2 x 1 gives 4 x 2. The values fit sampling at pixel centres: output column 1 lies
    // at source 0.25, and 0.25 * 255 rounds to 64. Both rows are equal because the source has one
    // row.
    EXPECT_EQ(draw(doubled), (std::vector<std::uint8_t>{0, 64, 191, 255, 0, 64, 191, 255}));

    const UprightGrayConverter turned(*frame, Image::right, 2.0);  // upright: 1 x 2, the 0 on top
    // Turning first makes a 1 x 2 image, and doubling it makes 2 x 4 with the same ramp running
    // down the columns.
    EXPECT_EQ(draw(turned), (std::vector<std::uint8_t>{0, 0, 64, 64, 191, 191, 255, 255}));

    const auto wide = grayFrame(4, 2, {0, 0, 200, 200, 0, 0, 200, 200});
    const UprightGrayConverter halved(*wide, Image::up, 0.5);
    // Halving 4 x 2 gives 2 x 1, and each output pixel stands for a 2 x 2 block of equal values.
    EXPECT_EQ(draw(halved), (std::vector<std::uint8_t>{0, 200}));
}

TEST(UprightGrayConverter, WeighsColoursAsLuma) {
    auto frame = CVPixelBuffer::create(3, 1, kCVPixelFormatType_32BGRA);
    const std::uint8_t bgra[] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255};  // blue, green, red
    std::copy(std::begin(bgra), std::end(bgra), frame->baseAddress());
    const UprightGrayConverter converter(*frame, Image::up, 1.0);
    // Each pure channel at 255 yields its own weight: blue weighs least and green most.
    EXPECT_EQ(draw(converter), (std::vector<std::uint8_t>{29, 149, 77}));
}

}  // namespace
