#pragma once

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "coregraphics/CGImage.h"

// Main thread (the test's thread).
// Small pictures and files the media tests make for themselves.
namespace media_fixtures {

// width x height BGRA pixels in rows of width * 4 bytes, each unlike its neighbours and the
// pixels above and below it (alpha varies too); no two alike in a picture of up to 200 pixels.
inline std::vector<std::uint8_t> distinctPixels(std::size_t width, std::size_t height) {
    std::vector<std::uint8_t> pixels(width * height * 4);
    for (std::size_t i = 0; i < width * height; ++i) {
        pixels[i * 4 + 0] = static_cast<std::uint8_t>(i * 7 + 1);    // blue
        pixels[i * 4 + 1] = static_cast<std::uint8_t>(i * 13 + 2);   // green
        pixels[i * 4 + 2] = static_cast<std::uint8_t>(i / 3 + 3);    // red
        pixels[i * 4 + 3] = static_cast<std::uint8_t>(255 - i % 200);  // alpha
    }
    return pixels;
}

// A BGRA image of unpadded `pixels`, stored in rows of `bytesPerRow` bytes (0: unpadded).
inline CGImageRef makeImage(std::size_t width, std::size_t height, const std::vector<std::uint8_t>& pixels,
                            std::size_t bytesPerRow = 0) {
    const std::size_t rowBytes = bytesPerRow == 0 ? width * 4 : bytesPerRow;
    return CGImage::create(width, height, kCVPixelFormatType_32BGRA, rowBytes, [&](std::uint8_t* bytes) {
        for (std::size_t row = 0; row < height; ++row) {
            std::memset(bytes + row * rowBytes, 0xEE, rowBytes);
            std::memcpy(bytes + row * rowBytes, pixels.data() + row * width * 4, width * 4);
        }
        return true;
    });
}

// The image's pixels without row padding.
inline std::vector<std::uint8_t> pixelsOf(const CGImage& image) {
    const std::size_t rowBytes = image.width() * 4;
    std::vector<std::uint8_t> pixels(rowBytes * image.height());
    for (std::size_t row = 0; row < image.height(); ++row) {
        std::memcpy(pixels.data() + row * rowBytes, image.bytes() + row * image.bytesPerRow(), rowBytes);
    }
    return pixels;
}

// A fresh folder under the system's temporary folder, removed with everything in it.
class TemporaryFolder {
public:
    TemporaryFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "quorel-media-XXXXXX").string();
        if (mkdtemp(pattern.data()) != nullptr) {
            path_ = pattern;
        }
    }
    ~TemporaryFolder() {
        std::error_code ignored;
        if (!path_.empty()) {
            std::filesystem::remove_all(path_, ignored);
        }
    }
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    // Writes `bytes` to the file `name` in the folder and returns its path.
    std::string write(const std::string& name, const std::vector<std::uint8_t>& bytes) const {
        const std::filesystem::path file = path_ / name;
        std::ofstream out(file, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return file.string();
    }
    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

}  // namespace media_fixtures
