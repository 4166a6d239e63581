/*
 * Encodes UIImages to PNG and JPEG and checks what comes back. Each PNG is decoded straight from
 * its bytes and compared pixel by pixel with the picture as a person sees it, for all eight
 * orientations. Files are written to a TemporaryFolder and read back through
 * imageWithContentsOfFile, exactly for PNG and within a small tolerance for JPEG. brokenFiles
 * builds damaged copies of a valid PNG and JPEG by patching their bytes, and every one must load
 * as no image. Each test makes its own folder, which goes away with everything in it when the test
 * ends.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cstdlib>
#include <ostream>
#include <string>
#include <vector>

#include "coregraphics/CGImageCodec.h"
#include "support/CaseNames.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageRepresentation.h"
#include "MediaFixtures.h"

namespace {

using media_fixtures::distinctPixels;
using media_fixtures::makeImage;
using media_fixtures::pixelsOf;
using media_fixtures::TemporaryFolder;

// The stored picture is 2 pixels wide and 3 high, pixels a to f:
//   a b
//   c d
//   e f
// Each case lists the pixels as a person sees the picture, row by row (0 = a ... 5 = f).
struct OrientationCase {
    UIImageOrientation orientation;
    // The picture's size as shown: the four quarter-turned orientations swap the stored 2 x 3 into
    // 3 x 2.
    std::size_t width, height;
    // Indices into the stored pixels, in the order they appear row by row once shown; there is one
    // entry for each of the six pixels.
    std::vector<std::size_t> shown;
};

// One entry per orientation. For down, a half turn, the last stored pixel f is the first one
// shown.
const OrientationCase kOrientations[] = {
    {UIImageOrientation::up, 2, 3, {0, 1, 2, 3, 4, 5}},
    {UIImageOrientation::down, 2, 3, {5, 4, 3, 2, 1, 0}},
    {UIImageOrientation::upMirrored, 2, 3, {1, 0, 3, 2, 5, 4}},
    {UIImageOrientation::downMirrored, 2, 3, {4, 5, 2, 3, 0, 1}},
    // Turned a quarter clockwise: the left column, read upwards, becomes the top row.
    {UIImageOrientation::right, 3, 2, {4, 2, 0, 5, 3, 1}},
    // Turned a quarter counter-clockwise: the right column, read downwards, becomes the top row.
    {UIImageOrientation::left, 3, 2, {1, 3, 5, 0, 2, 4}},
    {UIImageOrientation::leftMirrored, 3, 2, {0, 2, 4, 1, 3, 5}},
    {UIImageOrientation::rightMirrored, 3, 2, {5, 3, 1, 4, 2, 0}},
};

// Lets gtest print a case by its orientation's number instead of dumping the struct's bytes.
void PrintTo(const OrientationCase& c, std::ostream* out) { *out << "orientation " << static_cast<int>(c.orientation); }

class PNGOrientationTest : public testing::TestWithParam<OrientationCase> {};

TEST_P(PNGOrientationTest, WritesThePictureAsAPersonSeesIt) {
    const OrientationCase& c = GetParam();
    // With six pixels that are all different, any pixel in the wrong place fails the comparison,
    // alpha included.
    const std::vector<std::uint8_t> stored = distinctPixels(2, 3);
    // Padded rows: the encoder must follow bytesPerRow.
    const auto image = UIImage::imageWithCGImage(makeImage(2, 3, stored, 12), 2, c.orientation);

    // The decoded PNG carries no orientation, so its size and pixel order must already be those of
    // the turned picture.
    const std::vector<std::uint8_t> png = UIImagePNGRepresentation(image);
    const CGImageRef decoded = CGImageCreateWithPNGData(png.data(), png.size());

    // These are assertions so that the pixel comparison never runs on a bitmap of the wrong size.
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->width(), c.width);
    ASSERT_EQ(decoded->height(), c.height);
    std::vector<std::uint8_t> expected;
    // Copies the four bytes of each listed pixel in turn. For down, the first four bytes come from
    // pixel 5, stored bytes 20 to 23.
    for (std::size_t pixel : c.shown) {
        expected.insert(expected.end(), stored.begin() + static_cast<std::ptrdiff_t>(pixel * 4),
                        stored.begin() + static_cast<std::ptrdiff_t>(pixel * 4 + 4));
    }
    // pixelsOf drops any row padding in the decoded bitmap, so only the 24 pixel bytes are
    // compared.
    EXPECT_EQ(pixelsOf(*decoded), expected);
}

// Runs the test once for each table entry, each case named after its orientation.
INSTANTIATE_TEST_SUITE_P(AllOrientations, PNGOrientationTest, testing::ValuesIn(kOrientations),
                         [](const testing::TestParamInfo<OrientationCase>& info) {
                             return CaseNames::of(info.param.orientation);
                         });

TEST(ImageFileTest, APNGFileComesBackPixelForPixel) {
    TemporaryFolder folder;
    // At 37 x 21 there are 777 pixels, past the 200 within which distinctPixels keeps every pixel
    // unlike the rest, so this test depends on an exact byte match, not on pixels being unique.
    // Alpha varies too, so the file must carry it through unchanged.
    const std::vector<std::uint8_t> pixels = distinctPixels(37, 21);
    const auto original = UIImage::imageWithCGImage(makeImage(37, 21, pixels));
    const std::string path = folder.write("picture.png", UIImagePNGRepresentation(original));

    const auto loaded = UIImage::imageWithContentsOfFile(path);

    ASSERT_TRUE(loaded);
    // An image read from a file has scale 1 and is upright, with rows packed at 37 * 4 = 148
    // bytes.
    EXPECT_EQ(loaded->scale(), 1);
    EXPECT_EQ(loaded->imageOrientation(), UIImageOrientation::up);
    EXPECT_EQ(loaded->size(), CGSizeMake(37, 21));
    ASSERT_TRUE(loaded->CGImage());
    EXPECT_EQ(loaded->CGImage()->pixelFormat(), kCVPixelFormatType_32BGRA);
    EXPECT_EQ(loaded->CGImage()->bytesPerRow(), 37u * 4);
    EXPECT_EQ(pixelsOf(*loaded->CGImage()), pixels);
}

// Blocks of one colour, 16 pixels square, so that JPEG's losses stay small.
std::vector<std::uint8_t> colourBlocks(std::size_t width, std::size_t height) {
    // Four colours. The block at column x / 16 and row y / 16 takes colour (x / 16 + 3 * (y / 16))
    // % 4, so the next block across adds 1 and the next block down adds 3, and neither matches.
    static const std::uint8_t colours[][3] = {{200, 40, 30}, {20, 180, 60}, {90, 90, 220}, {240, 240, 240}};
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Example: (20, 5) is in block column 1, row 0, so it takes colour 1 (20, 180, 60);
            // (5, 20) takes 0 + 3 = 3, which is (240, 240, 240).
            const std::uint8_t* colour = colours[(x / 16 + y / 16 * 3) % 4];
            std::uint8_t* pixel = pixels.data() + (y * width + x) * 4;
            std::copy(colour, colour + 3, pixel);
            // Every pixel is opaque, so JPEG's lack of alpha cannot show up as an error.
            pixel[3] = 255;
        }
    }
    return pixels;
}

TEST(ImageFileTest, AJPEGFileComesBackCloseToTheOriginalAndTurned) {
    TemporaryFolder folder;
    // 64 x 48 makes four blocks across and three down, so every block is whole.
    const std::size_t width = 64, height = 48;
    const std::vector<std::uint8_t> pixels = colourBlocks(width, height);
    const auto upright = UIImage::imageWithCGImage(makeImage(width, height, pixels));
    // The same stored pixels again, this time shown turned a quarter clockwise.
    const auto turned = UIImage::imageWithCGImage(makeImage(width, height, pixels), 1, UIImageOrientation::right);

    const auto loaded = UIImage::imageWithContentsOfFile(folder.write("picture.jpg", UIImageJPEGRepresentation(upright, 0.9)));
    const auto loadedTurned = UIImage::imageWithContentsOfFile(folder.write("turned.jpg", UIImageJPEGRepresentation(turned, 0.9)));

    ASSERT_TRUE(loaded);
    ASSERT_TRUE(loadedTurned);
    EXPECT_EQ(loaded->size(), CGSizeMake(64, 48));
    // The turned file loads with width and height swapped, so the turn is kept.
    EXPECT_EQ(loadedTurned->size(), CGSizeMake(48, 64));
    const std::vector<std::uint8_t> decoded = pixelsOf(*loaded->CGImage());
    ASSERT_EQ(decoded.size(), pixels.size());
    // Colours bleed a little across the edges of the blocks; inside them they hold.
    int worst = 0;
    for (std::size_t y = 0; y < height; ++y) {
        for (std::size_t x = 0; x < width; ++x) {
            // Skips pixels within 3 of a block edge. With x % 16, x = 2 is skipped, x = 3 is kept
            // and x = 13 is skipped; the same holds for y.
            if (x % 16 < 3 || x % 16 > 12 || y % 16 < 3 || y % 16 > 12) {
                continue;
            }
            // Takes the largest difference over all four bytes of the pixel, alpha included.
            for (std::size_t i = (y * width + x) * 4; i < (y * width + x + 1) * 4; ++i) {
                worst = std::max(worst, std::abs(int{decoded[i]} - int{pixels[i]}));
            }
        }
    }
    EXPECT_LE(worst, 8) << "JPEG changed a pixel by more than its losses explain";
    // The top left block of the picture shown turned right is the stored bottom left block.
    const std::uint8_t* turnedCorner = loadedTurned->CGImage()->bytes() + (4 * 48 + 4) * 4;
    // Row 43, column 4 of the stored picture. This is inside the bottom left block, block row 2,
    // whose colour (0 + 6) % 4 = 2 is (90, 90, 220).
    const std::uint8_t* storedCorner = pixels.data() + ((height - 5) * width + 4) * 4;
    for (int channel = 0; channel < 4; ++channel) {
        EXPECT_NEAR(turnedCorner[channel], storedCorner[channel], 8) << "channel " << channel;
    }
}

TEST(ImageFileTest, HigherJPEGQualityWritesMoreBytes) {
    // Distinct pixels give the encoder fine detail, so the quality setting has something to throw
    // away.
    const auto image = UIImage::imageWithCGImage(makeImage(64, 64, distinctPixels(64, 64)));
    const std::size_t low = UIImageJPEGRepresentation(image, 0.1).size();
    const std::size_t high = UIImageJPEGRepresentation(image, 1.0).size();
    // A zero size would also pass the next check, so it is ruled out first.
    EXPECT_GT(low, 0u);
    EXPECT_GT(high, low);
}

TEST(ImageFileTest, NothingIsWrittenForNoImageOrAnEmptyOne) {
    // A default UIImage has no bitmap, and both encoders give an empty vector for it just as they
    // do for null.
    const auto empty = std::make_shared<UIImage>();
    EXPECT_TRUE(UIImagePNGRepresentation(empty).empty());
    EXPECT_TRUE(UIImageJPEGRepresentation(empty, 1).empty());
    EXPECT_TRUE(UIImagePNGRepresentation(nullptr).empty());
    EXPECT_TRUE(UIImageJPEGRepresentation(nullptr, 1).empty());
}

// PNG chunks end with a CRC of their type and data; rewriting a chunk must renew it.
void renewChunkCRC(std::vector<std::uint8_t>& png, std::size_t chunkStart, std::size_t dataLength) {
    // A chunk is a 4-byte length, a 4-byte type, the data, then the CRC, so the CRC starts 8 +
    // dataLength bytes in. The sum covers the type and data but not the length.
    const std::size_t crcAt = chunkStart + 8 + dataLength;
    const auto crc = static_cast<std::uint32_t>(crc32(0, png.data() + chunkStart + 4, static_cast<uInt>(4 + dataLength)));
    for (int i = 0; i < 4; ++i) {
        // Stored most significant byte first: a CRC of 0x12345678 is written as 12 34 56 78.
        png[crcAt + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    }
}

void putBigEndian(std::vector<std::uint8_t>& bytes, std::size_t at, std::uint32_t value, int width) {
    for (int i = 0; i < width; ++i) {
        // Writes the low `width` bytes of value, most significant first: 60000 at width 2 becomes
        // EA 60.
        bytes[at + static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(value >> (8 * (width - 1 - i)));
    }
}

std::size_t find(const std::vector<std::uint8_t>& bytes, std::initializer_list<std::uint8_t> pattern) {
    // If the pattern is absent, std::search returns end and this gives bytes.size(); the callers
    // do not check for that.
    return static_cast<std::size_t>(std::search(bytes.begin(), bytes.end(), pattern.begin(), pattern.end()) - bytes.begin());
}

struct BrokenFile {
    // Shown as the case's test name.
    std::string name;
    std::vector<std::uint8_t> bytes;
};

std::vector<BrokenFile> brokenFiles() {
    // Every damaged file starts from valid 40 x 30 encodings, so each one is wrong in one part
    // only.
    const auto image = UIImage::imageWithCGImage(makeImage(40, 30, colourBlocks(40, 30)));
    const std::vector<std::uint8_t> png = UIImagePNGRepresentation(image);
    const std::vector<std::uint8_t> jpeg = UIImageJPEGRepresentation(image, 0.8);

    std::vector<BrokenFile> files = {
        {"Empty", {}},
        {"Text", {'h', 'e', 'l', 'l', 'o', '\n'}},
        {"PNGSignatureOnly", {png.begin(), png.begin() + 8}},
        {"TruncatedPNG", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
        {"JPEGSignatureOnly", {0xFF, 0xD8, 0xFF}},
        {"TruncatedJPEG", {jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() * 2 / 3)}},
    };

    // Compressed picture data overwritten: the PNG fails its checksum, the JPEG its entropy coding.
    BrokenFile scrambledPNG{"ScrambledPNG", png};
    // idat points at the chunk type. Four bytes past it is the data, and two more skip the zlib
    // header before 20 bytes of the stream are overwritten.
    const std::size_t idat = find(png, {'I', 'D', 'A', 'T'});
    std::fill_n(scrambledPNG.bytes.begin() + static_cast<std::ptrdiff_t>(idat + 6), 20, std::uint8_t{0x5A});
    files.push_back(scrambledPNG);
    BrokenFile scrambledJPEG{"ScrambledJPEG", jpeg};
    // The start-of-scan marker. Twenty bytes past it lies beyond the scan header, inside the
    // entropy-coded data.
    const std::size_t scan = find(jpeg, {0xFF, 0xDA});
    // Sets every third byte to 0xFF but stops short of the last two bytes.
    for (std::size_t i = scan + 20; i + 2 < jpeg.size(); i += 3) {
        scrambledJPEG.bytes[i] = 0xFF;
    }
    files.push_back(scrambledJPEG);

    // Headers that claim a picture far larger than the data: refused before memory is taken.
    BrokenFile hugePNG{"HugePNG", png};
    // Four bytes before the type is the chunk's length field, where the chunk starts.
    const std::size_t ihdr = find(png, {'I', 'H', 'D', 'R'}) - 4;
    // Width sits 8 bytes into the chunk and height 12 bytes in; 100000 x 100000 is 10^10 pixels.
    putBigEndian(hugePNG.bytes, ihdr + 8, 100000, 4);
    putBigEndian(hugePNG.bytes, ihdr + 12, 100000, 4);
    // IHDR's data is 13 bytes. The CRC is renewed so the file is refused for its size, not for a
    // bad checksum.
    renewChunkCRC(hugePNG.bytes, ihdr, 13);
    files.push_back(hugePNG);
    BrokenFile hugeJPEG{"HugeJPEG", jpeg};
    const std::size_t frame = find(jpeg, {0xFF, 0xC0});
    // After the 2-byte marker, the 2-byte length and the 1-byte precision come height and then
    // width, making 60000 x 60000. JPEG segments have no CRC to renew.
    putBigEndian(hugeJPEG.bytes, frame + 5, 60000, 2);
    putBigEndian(hugeJPEG.bytes, frame + 7, 60000, 2);
    files.push_back(hugeJPEG);
    return files;
}

// Prints the case's name instead of its bytes.
void PrintTo(const BrokenFile& file, std::ostream* out) { *out << file.name; }

class BrokenFileTest : public testing::TestWithParam<BrokenFile> {};

TEST_P(BrokenFileTest, GivesNoImage) {
    TemporaryFolder folder;
    // Every case writes to the same file name, with no extension.
    const std::string path = folder.write("broken", GetParam().bytes);
    // A damaged file must give null, not an image that is empty.
    EXPECT_EQ(UIImage::imageWithContentsOfFile(path), nullptr);
}

// brokenFiles runs when the suite is set up, encoding its two source files before any case runs.
INSTANTIATE_TEST_SUITE_P(BrokenFiles, BrokenFileTest, testing::ValuesIn(brokenFiles()),
                         [](const testing::TestParamInfo<BrokenFile>& info) { return info.param.name; });

TEST(ImageFileTest, AMissingFileOrAFolderGivesNoImage) {
    TemporaryFolder folder;
    // A missing file and the folder itself are both read as paths, and neither gives an image.
    EXPECT_EQ(UIImage::imageWithContentsOfFile((folder.path() / "missing.png").string()), nullptr);
    EXPECT_EQ(UIImage::imageWithContentsOfFile(folder.path().string()), nullptr);
}

}  // namespace
