/*
 * Checks AVCaptureFrameConverter on small hand-made buffers, mostly by reading a buffer with
 * pixelsOf and scaling it to 32-bit BGRA with scaleToFill. Gray one-byte pictures keep the
 * expected values short, and only the blue byte of each result is compared. The tests cover
 * averaging when shrinking, interpolation when enlarging, centre cropping when the shape differs,
 * each readable source format, and the nullptr results for buffers the converter cannot read.
 */
#include <gtest/gtest.h>

#include <vector>

#include "TestPictures.h"
#include "avfoundation/AVCaptureFrameConverter.h"
#include "support/CaseNames.h"

namespace {

using namespace TestPictures;

// A gray picture of the given rows, one byte a pixel.
CVPixelBufferRef grayPicture(std::size_t width, const std::vector<std::uint8_t>& values) {
    // Height is values.size() / width, so values must hold whole rows; each row starts at its own
    // bytesPerRow offset, because rows may be padded past width bytes.
    auto buffer = CVPixelBuffer::create(width, values.size() / width, kCVPixelFormatType_OneComponent8);
    for (std::size_t i = 0; i < values.size(); ++i) {
        buffer->baseAddress()[(i / width) * buffer->bytesPerRow() + i % width] = values[i];
    }
    return buffer;
}

// Byte 0 of each BGRA pixel, row by row; a gray source reads back with the same value in blue,
// green and red, so blue alone stands for the gray.
std::vector<std::uint8_t> bluesOf(const CVPixelBuffer& bgra) {
    std::vector<std::uint8_t> blues;
    for (std::size_t y = 0; y < bgra.height(); ++y) {
        for (std::size_t x = 0; x < bgra.width(); ++x) {
            blues.push_back(pixelAt(bgra, x, y)[0]);
        }
    }
    return blues;
}

CVPixelBufferRef scale(const CVPixelBufferRef& source, std::size_t width, std::size_t height) {
    return AVCaptureFrameConverter::scaleToFill(AVCaptureFrameConverter::pixelsOf(*source), width, height);
}

TEST(FrameConverter, ShrinkingAveragesThePixelsCovered) {
    // A checkerboard halved is an even gray, not a sample of the squares.
    const auto board = grayPicture(4, {0, 255, 0, 255, 255, 0, 255, 0, 0, 255, 0, 255, 255, 0, 255, 0});
    const auto half = scale(board, 2, 2);
    ASSERT_NE(half, nullptr);
    // Each output pixel covers one 2x2 block holding two 0s and two 255s: (0 + 255 + 0 + 255) / 4
    // = 127.5, which rounds to 128.
    EXPECT_EQ(bluesOf(*half), (std::vector<std::uint8_t>{128, 128, 128, 128}));
}

TEST(FrameConverter, EnlargingInterpolatesBetweenPixels) {
    const auto enlarged = scale(grayPicture(2, {0, 255}), 4, 1);
    ASSERT_NE(enlarged, nullptr);
    // The values fit centre-aligned sampling: output x maps to source (x + 0.5) / 2 - 0.5, giving
    // -0.25, 0.25, 0.75 and 1.25; clamped and blended, these give 0, 63.75, 191.25 and 255, which
    // round to 0, 64, 191 and 255.
    EXPECT_EQ(bluesOf(*enlarged), (std::vector<std::uint8_t>{0, 64, 191, 255}));
}

TEST(FrameConverter, FillsTheFrameWithThePicturesCentre) {
    const auto wide = grayPicture(6, {10, 20, 30, 40, 50, 60, 10, 20, 30, 40, 50, 60});
    const auto square = scale(wide, 2, 2);
    ASSERT_NE(square, nullptr);
    // The centred 2x2 square of the 6x2 picture is columns 2 and 3, values 30 and 40, kept at
    // scale 1.
    EXPECT_EQ(bluesOf(*square), (std::vector<std::uint8_t>{30, 40, 30, 40}));

    const auto tall = grayPicture(1, {10, 20, 30, 40});
    // The centred 1x1 square of a 1x4 column spans rows 1.5 to 2.5, half of 20 and half of 30,
    // which averages to 25.
    const auto one = scale(tall, 1, 1);
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(bluesOf(*one), (std::vector<std::uint8_t>{25}));  // the middle two rows
}

// The pixel (B 10, G 20, R 30) stored in each readable format.
struct ReadCase {
    OSType pixelFormat;
    std::vector<std::uint8_t> pixel;
    BGRA expected;
};

class ReadsFormat : public testing::TestWithParam<ReadCase> {};

TEST_P(ReadsFormat, AsBGRA) {
    const auto& c = GetParam();
    // Two pixels take at most 8 bytes, so every case leaves padding in its 16-byte rows; reading
    // pixel (1,1) checks that the second row is found by stride and not by width.
    auto source = CVPixelBuffer::create(2, 2, c.pixelFormat, 16);  // padded rows
    for (std::size_t y = 0; y < 2; ++y) {
        for (std::size_t x = 0; x < 2; ++x) {
            std::copy(c.pixel.begin(), c.pixel.end(), source->baseAddress() + y * 16 + x * c.pixel.size());
        }
    }
    const auto bgra = scale(source, 2, 2);
    ASSERT_NE(bgra, nullptr);
    EXPECT_EQ(bgra->pixelFormat(), kCVPixelFormatType_32BGRA);
    EXPECT_EQ(pixelAt(*bgra, 1, 1), c.expected);
}

// Each case stores the same colour in its own byte order; formats without alpha read back with
// alpha 255, and the one-byte gray copies its value into blue, green and red.
INSTANTIATE_TEST_SUITE_P(
    Formats, ReadsFormat,
    testing::Values(ReadCase{kCVPixelFormatType_32BGRA, {10, 20, 30, 40}, {10, 20, 30, 40}},
                    ReadCase{kCVPixelFormatType_32ARGB, {40, 30, 20, 10}, {10, 20, 30, 40}},
                    ReadCase{kCVPixelFormatType_24RGB, {30, 20, 10}, {10, 20, 30, 255}},
                    ReadCase{kCVPixelFormatType_OneComponent8, {77}, {77, 77, 77, 255}}),
    [](const testing::TestParamInfo<ReadCase>& info) { return CaseNames::ofPixelFormat(info.param.pixelFormat); });

TEST(FrameConverter, CannotReadBrokenBuffers) {
    // A format code the converter does not list, 8-byte rows where four BGRA pixels need 16, and a
    // buffer with no pixels at all.
    const auto unknownFormat = CVPixelBuffer::create(4, 4, 0x78787878, 16);
    const auto shortRows = CVPixelBuffer::create(4, 4, kCVPixelFormatType_32BGRA, 8);
    const auto empty = CVPixelBuffer::create(0, 0, kCVPixelFormatType_32BGRA);
    for (const auto& buffer : {unknownFormat, shortRows, empty}) {
        EXPECT_FALSE(AVCaptureFrameConverter::canRead(AVCaptureFrameConverter::pixelsOf(*buffer)));
        EXPECT_EQ(scale(buffer, 2, 2), nullptr);
    }
    // convert refuses both an unreadable source and a readable frame asked for in an unlisted
    // format.
    EXPECT_EQ(AVCaptureFrameConverter::convert(shortRows, kCVPixelFormatType_24RGB), nullptr);
    EXPECT_EQ(AVCaptureFrameConverter::convert(solidFrame(2, 2, kRed), 0x78787878), nullptr);
}

}  // namespace
