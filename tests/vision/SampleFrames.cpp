/*
 * Builds test camera frames from sample pictures and runs detection on a worker thread. picture
 * decodes a file from the samples directory, frame turns a picture into a 480x360 sensor frame for
 * an orientation, and portraitWithFaceWidth places a portrait on a gray canvas, scaled so that its
 * face later has the requested width in the frame. When a step fails, these helpers record a test
 * failure with EXPECT_TRUE and return an empty value, so callers can assert on it.
 */
#include "SampleFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>

#include "simulator/SensorFrames.h"
#include "uikit/UIImage.h"

const SampleFrames::Portrait SampleFrames::astronaut{"astronaut.jpg", CGPoint{221, 121}, 90};
const SampleFrames::Portrait SampleFrames::graceHopper{"grace_hopper.jpg", CGPoint{274, 233}, 186};
const std::vector<std::string> SampleFrames::scenesWithoutPeople{"coffee.jpg", "rocket.jpg", "chelsea.jpg"};

CGImageRef SampleFrames::picture(const std::string& file) {
    const auto image = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + file);
    EXPECT_TRUE(image) << file;
    return image ? image->CGImage() : nullptr;
}

CMSampleBufferRef SampleFrames::frame(const CGImageRef& picture, UIImageOrientation orientation) {
    auto pixels = SensorFrames::fromPicture(picture, orientation, frameWidth, frameHeight);
    EXPECT_TRUE(pixels);
    return CMSampleBuffer::create(std::move(pixels));
}

CGImageRef SampleFrames::portraitWithFaceWidth(const Portrait& portrait, CGFloat faceWidth, std::size_t uprightWidth,
                                               std::size_t uprightHeight) {
    const CGImageRef source = picture(portrait.file);
    if (!source) {
        return nullptr;
    }
    // The frame scales the canvas to its width, and the face with it to faceWidth.
    const auto width =
        static_cast<std::size_t>(std::lround(portrait.faceWidth * static_cast<CGFloat>(uprightWidth) / faceWidth));
    // For a portrait whose face is 186 pixels wide, wanting 64 pixels in a 480x360 upright frame,
    // width is round(186 * 480 / 64) = 1395 and height 1395 * 360 / 480 = 1046 by integer
    // division.
    const auto height = width * uprightHeight / uprightWidth;
    // These offsets put the face's centre at the canvas's centre. A negative offset crops the
    // picture's left or top edge off the canvas.
    const auto left = static_cast<long>(std::lround(static_cast<CGFloat>(width) / 2 - portrait.faceCentre.x));
    const auto top = static_cast<long>(std::lround(static_cast<CGFloat>(height) / 2 - portrait.faceCentre.y));
    return CGImage::create(width, height, kCVPixelFormatType_32BGRA, width * 4, [&](std::uint8_t* bytes) {
        // Every byte is set to 128, alpha included, so whatever the picture doesn't cover is gray.
        std::memset(bytes, 128, width * height * 4);
        for (long y = 0; y < static_cast<long>(height); ++y) {
            const long sourceY = y - top;
            if (sourceY < 0 || sourceY >= static_cast<long>(source->height())) {
                continue;
            }
            // Clips the row to the source columns that land inside the canvas. from skips columns
            // cut off on the left, and to stops at the source's width or the canvas's right edge.
            // Rows are copied at four bytes per pixel, using the source's own row stride.
            const long from = std::max(0L, -left);
            const long to = std::min(static_cast<long>(source->width()), static_cast<long>(width) - left);
            if (from < to) {
                std::memcpy(bytes + (y * static_cast<long>(width) + left + from) * 4,
                            source->bytes() + sourceY * static_cast<long>(source->bytesPerRow()) + from * 4,
                            static_cast<std::size_t>(to - from) * 4);
            }
        }
        return true;
    });
}

SampleFrames::Detection SampleFrames::detectOffMainThread(const FaceDetector& detector, const DetectorImage& image) {
    Detection detection;
    // The lambda writes into detection by reference; join ensures those writes are complete before
    // detection is returned.
    std::thread worker([&] { detection.faces = detector.results(image, detection.error); });
    worker.join();
    return detection;
}

SampleFrames::Detection SampleFrames::detectOffMainThread(const FaceDetector& detector,
                                                          const CMSampleBufferRef& frame,
                                                          UIImageOrientation orientation) {
    const auto image = DetectorImage::imageWithSampleBuffer(frame);
    EXPECT_TRUE(image);
    // With no image, an empty detection is returned, holding no faces and no error; the EXPECT
    // above has already failed the test.
    if (!image) {
        return {};
    }
    image->setOrientation(orientation);
    return detectOffMainThread(detector, *image);
}
