/*
 * Checks the CGRect helpers on edge cases: width and height are read from the standardized
 * rectangle and are never negative, and standardizing moves the origin across a negative size. A
 * rectangle is empty when its width or height is zero or NaN, but a negative size is not empty.
 * NaN in one coordinate stays in that coordinate and leaves the others computed as usual.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>

#include "coregraphics/CGRect.h"

namespace {

constexpr CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
constexpr CGFloat inf = std::numeric_limits<CGFloat>::infinity();

struct SizeCase {
    const char* name;
    CGRect rect;
    CGFloat width, height;  // NaN: expect NaN
};

// Failure messages show the rectangle's four values, while the test name comes from `name`.
void PrintTo(const SizeCase& c, std::ostream* out) {
    *out << "(" << c.rect.origin.x << ", " << c.rect.origin.y << ", " << c.rect.size.width << ", "
         << c.rect.size.height << ")";
}

class RectSizeTest : public testing::TestWithParam<SizeCase> {};

TEST_P(RectSizeTest, ReportsTheStandardizedSize) {
    const SizeCase& c = GetParam();
    const CGFloat width = CGRectGetWidth(c.rect);
    const CGFloat height = CGRectGetHeight(c.rect);
    if (std::isnan(c.width)) {
        EXPECT_TRUE(std::isnan(width));
    } else {
        EXPECT_EQ(width, c.width);
        // EXPECT_EQ counts -0.0 equal to 0, so signbit is what makes the NegativeZero case come
        // back as +0.
        EXPECT_FALSE(std::signbit(width));
    }
    if (std::isnan(c.height)) {
        EXPECT_TRUE(std::isnan(height));
    } else {
        EXPECT_EQ(height, c.height);
        EXPECT_FALSE(std::signbit(height));
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, RectSizeTest,
                         testing::Values(SizeCase{"Positive", CGRectMake(1, 2, 30, 40), 30, 40},
                                         SizeCase{"Negative", CGRectMake(50, 50, -20, -20), 20, 20},
                                         SizeCase{"NegativeFractionalWidth", CGRectMake(0, 0, -3.5, 7), 3.5, 7},
                                         SizeCase{"NegativeZero", CGRectMake(0, 0, -0.0, -0.0), 0, 0},
                                         SizeCase{"NaNWidth", CGRectMake(0, 0, nan, -5), nan, 5},
                                         SizeCase{"NaNOriginAndHeight", CGRectMake(nan, nan, 4, nan), 4, nan},
                                         SizeCase{"Infinite", CGRectMake(0, 0, -inf, inf), inf, inf}),
                         [](const testing::TestParamInfo<SizeCase>& info) { return info.param.name; });

TEST(RectTest, StandardizingMovesTheOriginAcrossANegativeSize) {
    // (60, 60, -20, -30) standardizes to origin 60 - 20 = 40 and 60 - 30 = 30, so MaxY is 30 + 30
    // = 60, the original y.
    EXPECT_EQ(CGRectStandardize(CGRectMake(60, 60, -20, -30)), CGRectMake(40, 30, 20, 30));
    EXPECT_EQ(CGRectStandardize(CGRectMake(1, 2, 3, 4)), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(CGRectGetMinX(CGRectMake(60, 60, -20, -30)), 40);
    EXPECT_EQ(CGRectGetMaxY(CGRectMake(60, 60, -20, -30)), 60);
    // A NaN width is not negative, so x stays 5, while the -2 height still moves y to 6 - 2 = 4.
    const CGRect withNaN = CGRectStandardize(CGRectMake(5, 6, nan, -2));
    EXPECT_EQ(withNaN.origin.x, 5);
    EXPECT_TRUE(std::isnan(withNaN.size.width));
    EXPECT_EQ(withNaN.origin.y, 4);
    EXPECT_EQ(withNaN.size.height, 2);
}

TEST(RectTest, EmptyWhenItCoversNoArea) {
    EXPECT_TRUE(CGRectIsEmpty(CGRectZero));
    EXPECT_TRUE(CGRectIsEmpty(CGRectMake(5, 5, 0, 10)));
    // A height of -0.0 counts as zero, so the rectangle is empty despite its width of 10.
    EXPECT_TRUE(CGRectIsEmpty(CGRectMake(5, 5, 10, -0.0)));
    EXPECT_TRUE(CGRectIsEmpty(CGRectMake(0, 0, nan, 10)));
    // A negative size still covers area once standardized, so it is not empty.
    EXPECT_FALSE(CGRectIsEmpty(CGRectMake(5, 5, -1, -1)));
    EXPECT_FALSE(CGRectIsEmpty(CGRectMake(-5, -5, 0.5, 2)));
}

}  // namespace
