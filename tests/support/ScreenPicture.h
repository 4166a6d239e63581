#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "coregraphics/CGFloat.h"
#include "simulator/SimulatedScreen.h"
#include "uikit/UIImage.h"
#include "uikit/UIScreen.h"

// Main thread.
// What the simulated screen shows, as a person would see it: a snapshot read back from its PNG
// file, asked for the colour at a point in points.
class ScreenPicture {
public:
    using Pixel = std::array<int, 3>;  // red, green, blue

    // Snapshots the screen into a temporary file and reads it back; none when either fails.
    static std::optional<ScreenPicture> take() {
        const auto path =
            (std::filesystem::temp_directory_path() / ("screen-" + std::to_string(::getpid()) + ".png")).string();
        const bool written = SimulatedScreen::snapshot(path);
        auto picture = written ? UIImage::imageWithContentsOfFile(path) : nullptr;
        std::filesystem::remove(path);
        if (!picture || !picture->CGImage()) {
            return std::nullopt;
        }
        return ScreenPicture(std::move(picture));
    }

    // The colour at a point of the screen, in points.
    Pixel at(CGFloat x, CGFloat y) const {
        const CGFloat scale = UIScreen::mainScreen()->scale();
        const auto& bitmap = *picture_->CGImage();
        const std::uint8_t* pixel = bitmap.bytes() + static_cast<std::size_t>(y * scale) * bitmap.bytesPerRow() +
                                    static_cast<std::size_t>(x * scale) * 4;
        return Pixel{pixel[2], pixel[1], pixel[0]};
    }

    const CGImage& bitmap() const { return *picture_->CGImage(); }

private:
    explicit ScreenPicture(std::shared_ptr<UIImage> picture) : picture_(std::move(picture)) {}
    std::shared_ptr<UIImage> picture_;
};

// Expects each channel of the pixel within 3 of the expected one; `what` names the place.
inline void expectNear(ScreenPicture::Pixel actual, ScreenPicture::Pixel expected, const char* what) {
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_NEAR(actual[i], expected[i], 3) << what << ", channel " << i;
    }
}
