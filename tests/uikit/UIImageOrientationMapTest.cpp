/*
 * Tests UIImageOrientationMap on a 3x2 stored picture in each of the eight orientations. For each
 * one it checks the upright size, the copy to upright, the per-pixel mapping back to stored
 * coordinates, and the round trip from upright back to the original. A separate test checks that
 * multi-byte pixels move whole and that row padding is skipped.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "support/CaseNames.h"
#include "uikit/UIImageOrientationMap.h"

namespace {

// A 3x2 stored picture with distinct pixels, one byte each:
//   1 2 3
//   4 5 6
const std::vector<std::uint8_t> kStored = {1, 2, 3, 4, 5, 6};

// width and height are the upright size: 3x2 for the four flips, and 2x3 for the four quarter
// turns.
struct Case {
    UIImageOrientation orientation;
    std::size_t width, height;
    std::vector<std::uint8_t> upright;  // rows of the picture as a person sees it
};

// For right, the upright picture is 2 wide and 3 high, and its top row reads stored (0,1)=4 then
// (0,0)=1.
const Case kCases[] = {
    {UIImageOrientation::up, 3, 2, {1, 2, 3, 4, 5, 6}},
    {UIImageOrientation::down, 3, 2, {6, 5, 4, 3, 2, 1}},
    {UIImageOrientation::upMirrored, 3, 2, {3, 2, 1, 6, 5, 4}},
    {UIImageOrientation::downMirrored, 3, 2, {4, 5, 6, 1, 2, 3}},
    // Turned a quarter clockwise: the stored left column becomes the top row, read bottom up.
    {UIImageOrientation::right, 2, 3, {4, 1, 5, 2, 6, 3}},
    {UIImageOrientation::left, 2, 3, {3, 6, 2, 5, 1, 4}},
    {UIImageOrientation::leftMirrored, 2, 3, {1, 4, 2, 5, 3, 6}},
    {UIImageOrientation::rightMirrored, 2, 3, {6, 3, 5, 2, 4, 1}},
};

class OrientationMapTest : public testing::TestWithParam<Case> {};

TEST_P(OrientationMapTest, ShowsThePictureAsAPersonSeesIt) {
    const Case& c = GetParam();
    // The constructor takes the stored width 3 and height 2.
    UIImageOrientationMap map(c.orientation, 3, 2);
    ASSERT_EQ(map.uprightWidth(), c.width);
    ASSERT_EQ(map.uprightHeight(), c.height);

    std::vector<std::uint8_t> upright(c.width * c.height);
    // The arguments are the source, its row stride in bytes (3), bytes per pixel (1), the
    // destination, and its row stride (c.width).
    map.toUpright(kStored.data(), 3, 1, upright.data(), c.width);
    EXPECT_EQ(upright, c.upright);

    // storedX and storedY give, for each upright pixel, the stored pixel it shows; the two must
    // agree with the copied result.
    for (std::size_t y = 0; y < c.height; ++y) {
        for (std::size_t x = 0; x < c.width; ++x) {
            const auto sx = map.storedX(x, y);
            const auto sy = map.storedY(x, y);
            EXPECT_EQ(kStored[sy * 3 + sx], c.upright[y * c.width + x]);
        }
    }

    // A zeroed buffer makes any pixel fromUpright fails to write show up as a mismatch.
    std::vector<std::uint8_t> back(6, 0);
    map.fromUpright(upright.data(), c.width, 1, back.data(), 3);
    EXPECT_EQ(back, kStored);
}

INSTANTIATE_TEST_SUITE_P(AllOrientations, OrientationMapTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<Case>& info) { return CaseNames::of(info.param.orientation); });

// The 2x1 picture turned right becomes 1x2. Pixel (0,0) = 1..4 lands on top and 5..8 below it, and
// the padding bytes never appear.
TEST(OrientationMap, CopiesWholePixelsAndHonoursRowPadding) {
    // 2x1 stored picture of 4-byte pixels in a padded row of 12 bytes.
    const std::array<std::uint8_t, 12> stored = {1, 2, 3, 4, 5, 6, 7, 8, 0xEE, 0xEE, 0xEE, 0xEE};
    UIImageOrientationMap map(UIImageOrientation::right, 2, 1);
    std::array<std::uint8_t, 8> upright{};
    map.toUpright(stored.data(), 12, 4, upright.data(), 4);
    EXPECT_EQ(upright, (std::array<std::uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
}

}  // namespace
