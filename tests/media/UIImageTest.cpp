/*
 * Checks that a UIImage's size in points comes from its bitmap's pixels divided by its scale, with
 * width and height swapped by the four quarter-turned orientations. The table is written out case
 * by case: a 480 x 360 bitmap turned left at scale 2 is 180 x 240 points. The last two tests cover
 * a default-constructed image and a null bitmap.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "uikit/UIImage.h"
#include "MediaFixtures.h"
#include "support/CaseNames.h"

namespace {

struct SizeCase {
    UIImageOrientation orientation;
    CGFloat scale;
    CGSize size;  // in points, for a bitmap of 480 x 360 pixels
};

// Every orientation at scales 1, 2 and 3.
const SizeCase kSizes[] = {
    {UIImageOrientation::up, 1, {480, 360}},           {UIImageOrientation::up, 2, {240, 180}},
    {UIImageOrientation::up, 3, {160, 120}},           {UIImageOrientation::down, 1, {480, 360}},
    {UIImageOrientation::down, 2, {240, 180}},         {UIImageOrientation::down, 3, {160, 120}},
    {UIImageOrientation::upMirrored, 1, {480, 360}},   {UIImageOrientation::upMirrored, 2, {240, 180}},
    {UIImageOrientation::upMirrored, 3, {160, 120}},   {UIImageOrientation::downMirrored, 1, {480, 360}},
    {UIImageOrientation::downMirrored, 2, {240, 180}}, {UIImageOrientation::downMirrored, 3, {160, 120}},
    {UIImageOrientation::left, 1, {360, 480}},         {UIImageOrientation::left, 2, {180, 240}},
    {UIImageOrientation::left, 3, {120, 160}},         {UIImageOrientation::right, 1, {360, 480}},
    {UIImageOrientation::right, 2, {180, 240}},        {UIImageOrientation::right, 3, {120, 160}},
    {UIImageOrientation::leftMirrored, 1, {360, 480}}, {UIImageOrientation::leftMirrored, 2, {180, 240}},
    {UIImageOrientation::leftMirrored, 3, {120, 160}}, {UIImageOrientation::rightMirrored, 1, {360, 480}},
    {UIImageOrientation::rightMirrored, 2, {180, 240}}, {UIImageOrientation::rightMirrored, 3, {120, 160}},
};

// Prints scale as well as orientation, since each orientation appears three times.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "orientation " << static_cast<int>(c.orientation) << " scale " << c.scale;
}

class UIImageSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(UIImageSizeTest, SizeInPointsFollowsScaleAndOrientation) {
    const SizeCase& c = GetParam();
    // The pixels are all zero, since only the bitmap's dimensions matter here.
    const CGImageRef bitmap = media_fixtures::makeImage(480, 360, std::vector<std::uint8_t>(480 * 360 * 4));
    const auto image = UIImage::imageWithCGImage(bitmap, c.scale, c.orientation);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), c.size);
    EXPECT_EQ(image->scale(), c.scale);
    EXPECT_EQ(image->imageOrientation(), c.orientation);
    // The image keeps the very bitmap pointer it was given.
    EXPECT_EQ(image->CGImage(), bitmap);
}

INSTANTIATE_TEST_SUITE_P(AllOrientationsAndScales, UIImageSizeTest, testing::ValuesIn(kSizes),
                         [](const testing::TestParamInfo<SizeCase>& info) {
                             // Names such as ...Scale2. The cast drops the fraction, and every
                             // scale in the table is whole.
                             return CaseNames::of(info.param.orientation) + "Scale" +
                                    std::to_string(static_cast<int>(info.param.scale));
                         });

TEST(UIImageTest, AnEmptyImageHasNoBitmapAndNoSize) {
    // A default image has no bitmap, a size of zero, scale 1 and the up orientation.
    const UIImage empty;
    EXPECT_EQ(empty.CGImage(), nullptr);
    EXPECT_EQ(empty.size(), CGSizeZero);
    EXPECT_EQ(empty.scale(), 1);
    EXPECT_EQ(empty.imageOrientation(), UIImageOrientation::up);
}

TEST(UIImageTest, NoBitmapGivesNoImage) {
    // With no bitmap the factory gives null rather than an empty image, even when a scale and
    // orientation are passed.
    EXPECT_EQ(UIImage::imageWithCGImage(nullptr, 2, UIImageOrientation::right), nullptr);
}

}  // namespace
