#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "vision/AreaScaler.h"

namespace {

// A BGRA picture whose pixels are gray (blue = green = red = the value) with alpha 255, in rows
// of `rowBytes` (0: no padding).
std::vector<std::uint8_t> grayPicture(std::size_t width, const std::vector<std::uint8_t>& values,
                                      std::size_t rowBytes = 0) {
    rowBytes = rowBytes == 0 ? width * 4 : rowBytes;
    const std::size_t height = values.size() / width;
    std::vector<std::uint8_t> bytes(rowBytes * height, 0xEE);
    for (std::size_t i = 0; i < values.size(); ++i) {
        std::uint8_t* pixel = bytes.data() + (i / width) * rowBytes + (i % width) * 4;
        pixel[0] = pixel[1] = pixel[2] = values[i];
        pixel[3] = 255;
    }
    return bytes;
}

// The scaled picture's gray values (one channel; each test checks the three agree).
std::vector<float> scaled(const AreaScaler& scaler, const std::vector<std::uint8_t>& bytes, std::size_t rowBytes) {
    std::vector<float> bgr(scaler.width() * scaler.height() * 3);
    scaler.scale(bytes.data(), rowBytes, bgr.data());
    std::vector<float> gray;
    for (std::size_t i = 0; i < bgr.size(); i += 3) {
        EXPECT_FLOAT_EQ(bgr[i], bgr[i + 1]);
        EXPECT_FLOAT_EQ(bgr[i], bgr[i + 2]);
        gray.push_back(bgr[i]);
    }
    return gray;
}

// Equal but for float rounding.
testing::Matcher<const std::vector<float>&> nearly(const std::vector<float>& expected) {
    return testing::Pointwise(testing::FloatNear(1e-3F), expected);
}

TEST(AreaScaler, HalvingAveragesEachBlockOfFourFromPaddedRows) {
    const auto picture = grayPicture(4, {0, 4, 8, 16, 100, 200, 40, 0}, 4 * 4 + 12);
    const AreaScaler scaler(4, 2, 2, 1);
    EXPECT_EQ(scaler.width(), 2u);
    EXPECT_EQ(scaler.height(), 1u);
    EXPECT_THAT(scaled(scaler, picture, 4 * 4 + 12), nearly(std::vector<float>{76, 16}));
}

TEST(AreaScaler, AnOutputPixelWeighsThePixelsAtItsEdgesByTheShareItCovers) {
    // Three pixels into two: each output covers one pixel and half of the middle one.
    const auto picture = grayPicture(3, {30, 90, 150});
    const AreaScaler scaler(3, 1, 2, 1);
    EXPECT_THAT(scaled(scaler, picture, 12),
                nearly(std::vector<float>{(30 + 0.5F * 90) / 1.5F, (0.5F * 90 + 150) / 1.5F}));
}

TEST(AreaScaler, EnlargingRepeatsPixelsAndBlendsOnlyWhereTheyMeet) {
    const auto picture = grayPicture(2, {0, 90});
    const AreaScaler scaler(2, 1, 3, 2);
    // Output columns cover [0, 2/3), [2/3, 4/3) and [4/3, 2) of the picture.
    EXPECT_THAT(scaled(scaler, picture, 8), nearly(std::vector<float>{0, 45, 90, 0, 45, 90}));
}

TEST(AreaScaler, KeepsColoursApartAndDropsAlpha) {
    const std::vector<std::uint8_t> picture{10, 20, 30, 0, 50, 60, 70, 255};  // two BGRA pixels
    const AreaScaler scaler(2, 1, 1, 1);
    std::vector<float> bgr(3);
    scaler.scale(picture.data(), 8, bgr.data());
    EXPECT_THAT(bgr, nearly(std::vector<float>{30, 40, 50}));
}

}  // namespace
