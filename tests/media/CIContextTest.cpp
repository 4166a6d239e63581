/*
 * Checks the road a camera frame takes to a CGImage: a BGRA pixel buffer in a sample buffer, read
 * as a CIImage and rendered by CIContext. The checks cover pixel-exact copies, Core Image's
 * lower-left coordinates and the buffers and rectangles that make rendering return null. They also
 * check that a rendered image keeps its pixels after the frame is released. Buffers with known
 * pixels come from makeBuffer, which marks each row's padding with 0xEE, so a render that reads
 * padding shows up as a pixel mismatch.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "coreimage/CIContext.h"
#include "coreimage/CIImage.h"
#include "coremedia/CMSampleBuffer.h"
#include "corevideo/CVPixelBuffer.h"
#include "MediaFixtures.h"

namespace {

using media_fixtures::distinctPixels;
using media_fixtures::pixelsOf;

// A BGRA buffer holding `pixels` (unpadded, width * 4 bytes a row) in rows of `bytesPerRow`;
// the padding is filled with a value no pixel test expects.
CVPixelBufferRef makeBuffer(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& pixels,
                            std::size_t bytesPerRow) {
    auto buffer = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA, bytesPerRow);
    // Padding is painted first, then each row's width * 4 pixel bytes are copied over the start of
    // its row, so 0xEE is left only past each row's pixels.
    std::memset(buffer->baseAddress(), 0xEE, buffer->dataSize());
    for (std::size_t row = 0; row < height; ++row) {
        std::memcpy(buffer->baseAddress() + row * buffer->bytesPerRow(), pixels.data() + row * width * 4, width * 4);
    }
    return buffer;
}

class FrameRenderTest : public testing::TestWithParam<std::size_t> {};

// The road of a camera frame to an image: sample buffer, its image buffer, CIImage, CIContext.
TEST_P(FrameRenderTest, AFrameSurvivesTheSampleBufferAndRenderingPixelForPixel) {
    // With padding 3, rows are 480 * 4 + 3 = 1923 bytes, not a multiple of 4, so every row after
    // the first starts at an unaligned offset.
    const std::size_t width = 480, height = 360, padding = GetParam();
    const std::vector<std::uint8_t> pixels = distinctPixels(width, height);
    const auto sampleBuffer = CMSampleBuffer::create(makeBuffer(width, height, pixels, width * 4 + padding));

    const CVImageBufferRef imageBuffer = CMSampleBufferGetImageBuffer(sampleBuffer);
    ASSERT_TRUE(imageBuffer);
    const auto image = CIImage::imageWithCVPixelBuffer(imageBuffer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->extent(), CGRectMake(0, 0, 480, 360));
    // The rectangle is the buffer's whole area taken from its own size; at 480 x 360 it equals the
    // extent checked above.
    const CGRect frame = CGRectMake(0, 0, static_cast<CGFloat>(CVPixelBufferGetWidth(imageBuffer)),
                                    static_cast<CGFloat>(CVPixelBufferGetHeight(imageBuffer)));
    const CGImageRef rendered = CIContext().createCGImage(image, frame);

    ASSERT_TRUE(rendered);
    EXPECT_EQ(rendered->width(), width);
    EXPECT_EQ(rendered->height(), height);
    EXPECT_EQ(rendered->pixelFormat(), kCVPixelFormatType_32BGRA);
    // The result must be tightly packed at width * 4 bytes a row whatever the source padding, so
    // the render has to drop the padding row by row.
    EXPECT_EQ(rendered->bytesPerRow(), width * 4);
    EXPECT_TRUE(pixelsOf(*rendered) == pixels) << "the rendered frame differs from the camera frame";
}

INSTANTIATE_TEST_SUITE_P(RowPadding, FrameRenderTest, testing::Values(0, 4, 64, 3),
                         [](const testing::TestParamInfo<std::size_t>& info) {
                             return "Padding" + std::to_string(info.param);
                         });

TEST(CIContextTest, ContextsWithAndWithoutOptionsRenderTheSame) {
    const std::vector<std::uint8_t> pixels = distinctPixels(4, 3);
    const CIImage image(makeBuffer(4, 3, pixels, 16));
    // No options, nullopt, empty options and a working colour space of "none" must all give the
    // same bytes, so no colour conversion may touch the pixels.
    for (const CIContext& context : {CIContext(), CIContext(std::nullopt), CIContext(CIContextOptions{}),
                                     CIContext(CIContextOptions{{"workingColorSpace", "none"}})}) {
        const CGImageRef rendered = context.createCGImage(image, image.extent());
        ASSERT_TRUE(rendered);
        EXPECT_EQ(pixelsOf(*rendered), pixels);
    }
}

// Core Image's origin is the lower left: y 0 is the buffer's last row.
TEST(CIContextTest, APartOfTheImageIsCountedFromTheLowerLeft) {
    const std::size_t width = 4, height = 3;
    const std::vector<std::uint8_t> pixels = distinctPixels(width, height);
    const CIImage image(makeBuffer(width, height, pixels, width * 4 + 8));
    const auto pixel = [&](std::size_t x, std::size_t row) {
        return std::vector<std::uint8_t>(pixels.begin() + static_cast<std::ptrdiff_t>((row * width + x) * 4),
                                         pixels.begin() + static_cast<std::ptrdiff_t>((row * width + x + 1) * 4));
    };

    // With 3 rows, y 0 is buffer row 2, so the 2 x 1 rectangle at x 1 reads pixels (1, 2) and (2,
    // 2) from the buffer's bottom row.
    const CGImageRef corner = CIContext().createCGImage(image, CGRectMake(1, 0, 2, 1));
    ASSERT_TRUE(corner);
    ASSERT_EQ(corner->width(), 2u);
    ASSERT_EQ(corner->height(), 1u);
    std::vector<std::uint8_t> expected = pixel(1, 2);
    const std::vector<std::uint8_t> next = pixel(2, 2);
    expected.insert(expected.end(), next.begin(), next.end());
    EXPECT_EQ(pixelsOf(*corner), expected);

    // A rectangle that covers parts of pixels takes them whole; a negative size counts backwards.
    const CGImageRef top = CIContext().createCGImage(image, CGRectMake(3.5, 3, -0.25, -0.5));
    ASSERT_TRUE(top);
    // Standardized, the rectangle spans x 3.25 to 3.5 and y 2.5 to 3; taken as whole pixels that
    // is column 3 and y 2 to 3, which in a 3-row image is buffer row 3 - 1 - 2 = 0.
    ASSERT_EQ(top->width(), 1u);
    ASSERT_EQ(top->height(), 1u);
    EXPECT_EQ(pixelsOf(*top), pixel(3, 0));
}

struct Refusal {
    std::string name;
    CVPixelBufferRef buffer;
    CGRect rect;  // the rectangle asked for
};

std::vector<Refusal> refusals() {
    // Each case breaks one rule against an 8 x 6 BGRA buffer or its whole rectangle. Some
    // rectangles are empty, reach outside the buffer even by a fraction, or hold NaN or infinity.
    // Some buffers are missing, are not BGRA, have rows shorter than 8 * 4 = 32 bytes, have no
    // width or height, or hold fewer bytes than their last row needs.
    const CGRect whole = CGRectMake(0, 0, 8, 6);
    const CVPixelBufferRef good = CVPixelBuffer::create(8, 6, kCVPixelFormatType_32BGRA);
    const CGFloat nan = std::numeric_limits<CGFloat>::quiet_NaN();
    const CGFloat inf = std::numeric_limits<CGFloat>::infinity();
    // DataTooShort holds 32 * 5 + 31 = 191 bytes, one short of the 192 that five full rows plus
    // the last row's 32 pixel bytes need.
    return {
        {"EmptyRect", good, CGRectZero},
        {"NoWidth", good, CGRectMake(1, 1, 0, 4)},
        {"NegativeOrigin", good, CGRectMake(-1, 0, 8, 6)},
        {"PastTheRightEdge", good, CGRectMake(1, 0, 8, 6)},
        {"PastTheTop", good, CGRectMake(0, 0.5, 8, 6)},
        {"WiderByAFraction", good, CGRectMake(0, 0, 8.01, 6)},
        {"WhollyOutside", good, CGRectMake(100, 100, 4, 4)},
        {"NaNOrigin", good, CGRectMake(nan, 0, 4, 4)},
        {"NaNSize", good, CGRectMake(0, 0, 4, nan)},
        {"InfiniteSize", good, CGRectMake(0, 0, inf, 4)},
        {"NoBuffer", nullptr, whole},
        {"UnknownFormat", CVPixelBuffer::create(8, 6, 0x3F3F3F3F, 32), whole},
        {"ARGBNotRead", CVPixelBuffer::create(8, 6, kCVPixelFormatType_32ARGB), whole},
        {"RowsTooShort", CVPixelBuffer::create(8, 6, kCVPixelFormatType_32BGRA, 31), whole},
        {"ZeroWidth", CVPixelBuffer::create(0, 6, kCVPixelFormatType_32BGRA, 32), CGRectMake(0, 0, 1, 1)},
        {"ZeroHeight", CVPixelBuffer::create(8, 0, kCVPixelFormatType_32BGRA), CGRectMake(0, 0, 1, 1)},
        {"DataTooShort",
         CVPixelBuffer::createWithBytes(8, 6, kCVPixelFormatType_32BGRA, 32, std::vector<std::uint8_t>(32 * 5 + 31)),
         whole},
    };
}

void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.name; }

class RenderRefusalTest : public testing::TestWithParam<Refusal> {};

TEST_P(RenderRefusalTest, GivesNoImage) {
    const Refusal& refusal = GetParam();
    // A CIImage is built even from a null or malformed buffer; the refusal is expected at render
    // time, as a null result.
    const CIImage image(refusal.buffer);
    EXPECT_EQ(CIContext().createCGImage(image, refusal.rect), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Refusals, RenderRefusalTest, testing::ValuesIn(refusals()),
                         [](const testing::TestParamInfo<Refusal>& info) { return info.param.name; });

TEST(CIContextTest, TheShortestReadableBufferStillRenders) {
    // Padded rows, but the last row ends with its pixels: that is enough.
    const CVPixelBufferRef buffer =
        CVPixelBuffer::createWithBytes(8, 6, kCVPixelFormatType_32BGRA, 40, std::vector<std::uint8_t>(40 * 5 + 32, 7));
    // Rows are 40 bytes with 8 of padding, yet 40 * 5 + 32 = 232 bytes are enough, because the
    // last row needs only its 32 pixel bytes and not its padding.
    const CGImageRef rendered = CIContext().createCGImage(CIImage(buffer), CGRectMake(0, 0, 8, 6));
    ASSERT_TRUE(rendered);
    // The whole buffer was filled with 7, so every rendered byte must be 7, which also shows that
    // no padding was read.
    EXPECT_EQ(pixelsOf(*rendered), std::vector<std::uint8_t>(8 * 6 * 4, 7));
}

// An image may share the frame's bytes; it still holds its pixels once the frame, its sample
// buffer and the CIImage are all gone (the sanitizer build reads freed memory otherwise).
struct Band {
    std::string name;
    std::size_t bytesPerRow;
    CGRect rect;
    std::size_t firstRow;  // the buffer row the image starts at
    std::size_t rows;
    std::size_t left;
    std::size_t columns;
};

class RenderedBandTest : public testing::TestWithParam<Band> {};

TEST_P(RenderedBandTest, KeepsItsPixelsAfterTheFrameIsGone) {
    const Band& band = GetParam();
    const std::size_t width = 6, height = 5;
    const std::vector<std::uint8_t> pixels = distinctPixels(width, height);
    CGImageRef rendered;
    {
        const auto sampleBuffer = CMSampleBuffer::create(makeBuffer(width, height, pixels, band.bytesPerRow));
        rendered = CIContext().createCGImage(CIImage::imageWithCVPixelBuffer(CMSampleBufferGetImageBuffer(sampleBuffer)),
                                             band.rect);
    }
    ASSERT_TRUE(rendered);
    ASSERT_EQ(rendered->width(), band.columns);
    ASSERT_EQ(rendered->height(), band.rows);
    EXPECT_EQ(rendered->bytesPerRow(), band.columns * 4);
    std::vector<std::uint8_t> expected;
    // Expected bytes are cut row by row from the source pixels in the buffer's top-down order,
    // starting at the band's left column and taking its width.
    for (std::size_t row = band.firstRow; row < band.firstRow + band.rows; ++row) {
        const auto start = pixels.begin() + static_cast<std::ptrdiff_t>((row * width + band.left) * 4);
        expected.insert(expected.end(), start, start + static_cast<std::ptrdiff_t>(band.columns * 4));
    }
    EXPECT_EQ(pixelsOf(*rendered), expected);
}

// firstRow counts buffer rows from the top. MiddleColumnsUnpadded spans y 1 to 4 in 5 rows, which
// is buffer rows 5 - 4 = 1 to 5 - 1 - 1 = 3. LowerRowsUnpadded at y 0 with height 2 covers buffer
// rows 3 and 4.
INSTANTIATE_TEST_SUITE_P(
    Bands, RenderedBandTest,
    testing::Values(Band{"WholeUnpadded", 24, CGRectMake(0, 0, 6, 5), 0, 5, 0, 6},
                    Band{"LowerRowsUnpadded", 24, CGRectMake(0, 0, 6, 2), 3, 2, 0, 6},
                    Band{"UpperRowsUnpadded", 24, CGRectMake(0, 3, 6, 2), 0, 2, 0, 6},
                    Band{"MiddleColumnsUnpadded", 24, CGRectMake(2, 1, 3, 3), 1, 3, 2, 3},
                    Band{"WholePadded", 32, CGRectMake(0, 0, 6, 5), 0, 5, 0, 6}),
    [](const testing::TestParamInfo<Band>& info) { return info.param.name; });

TEST(CIImageTest, NoBufferGivesNoImageAndAnEmptyExtent) {
    EXPECT_EQ(CIImage::imageWithCVPixelBuffer(nullptr), nullptr);
    EXPECT_EQ(CIImage(nullptr).extent(), CGRectZero);
    // A missing buffer, and a null image pointer handed to the context, both give no image, not an
    // empty one.
    EXPECT_EQ(CIContext().createCGImage(std::shared_ptr<const CIImage>(), CGRectMake(0, 0, 1, 1)), nullptr);
}

}  // namespace
