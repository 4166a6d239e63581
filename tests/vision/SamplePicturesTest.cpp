#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "SampleFrames.h"
#include "support/CaseNames.h"
#include "uikit/UIImageOrientationMap.h"

namespace {

using Image = UIImageOrientation;
using Mode = FaceDetectorPerformanceMode;

const std::vector<Image> kEveryOrientation{Image::up,         Image::down,         Image::left,
                                           Image::right,      Image::upMirrored,   Image::downMirrored,
                                           Image::leftMirrored, Image::rightMirrored};

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#if defined(__SANITIZE_THREAD__)
constexpr bool kThreadSanitizer = true;
#else
constexpr bool kThreadSanitizer = false;
#endif

// The orientations a suite looks at. In the sanitizer builds accurate mode's scan is 20 to 100
// times slower: there it looks at the frame as stored only, and leaves its size and close-up
// cases to the plain build; fast mode, whose network runs in OpenCV outside the sanitizers,
// looks at every orientation in every build. ThreadSanitizer, which finds nothing more in these
// single-threaded suites, skips them (the detector's threaded tests run there).
std::vector<Image> orientationsToTry(FaceDetectorPerformanceMode mode) {
    return kSanitized && mode == FaceDetectorPerformanceMode::accurate ? std::vector<Image>{Image::up}
                                                                       : kEveryOrientation;
}

#define SKIP_UNDER_THREAD_SANITIZER()                                  \
    if (kThreadSanitizer) {                                            \
        GTEST_SKIP() << "single-threaded; covered by the other builds"; \
    }
#define SKIP_ACCURATE_MODE_UNDER_SANITIZERS(mode)                         \
    if (kSanitized && (mode) == Mode::accurate) {                         \
        GTEST_SKIP() << "accurate mode's frames are covered by the plain build"; \
    }

std::shared_ptr<FaceDetector> detectorFor(Mode mode, CGFloat minFaceSize = 0.1) {
    FaceDetectorOptions options;
    options.performanceMode = mode;
    options.minFaceSize = minFaceSize;
    return FaceDetector::faceDetectorWithOptions(options);
}

std::string nameOf(Mode mode) { return mode == Mode::fast ? "fast" : "accurate"; }

// Whether one of the faces stands with its centre within a quarter of its size of `centre`.
bool oneStandsAt(const std::vector<Face>& faces, CGPoint centre) {
    return std::any_of(faces.begin(), faces.end(), [&](const Face& face) {
        const CGRect frame = face.frame();
        return std::abs(CGRectGetMinX(frame) + CGRectGetWidth(frame) / 2 - centre.x) < CGRectGetWidth(frame) / 4 &&
               std::abs(CGRectGetMinY(frame) + CGRectGetHeight(frame) / 2 - centre.y) < CGRectGetHeight(frame) / 4;
    });
}

// Where the portrait's face stands in the upright frame that its centre fills.
CGPoint faceCentreInUprightFrame(const SampleFrames::Portrait& portrait, const CGImage& picture, std::size_t width,
                                 std::size_t height) {
    const CGFloat scale = std::max(static_cast<CGFloat>(width) / static_cast<CGFloat>(picture.width()),
                                   static_cast<CGFloat>(height) / static_cast<CGFloat>(picture.height()));
    const CGFloat left = (static_cast<CGFloat>(picture.width()) * scale - static_cast<CGFloat>(width)) / 2;
    const CGFloat top = (static_cast<CGFloat>(picture.height()) * scale - static_cast<CGFloat>(height)) / 2;
    return CGPoint{portrait.faceCentre.x * scale - left, portrait.faceCentre.y * scale - top};
}

struct PortraitCase {
    SampleFrames::Portrait portrait;
    Mode mode;
};

class Portraits : public testing::TestWithParam<PortraitCase> {};

// The frame's pixels lie as the camera delivered them; carrying the matching orientation, the
// face is found where it stands in the upright picture, mirrored orientations included (the
// faces are off centre, so a mirror the wrong way round puts them elsewhere).
TEST_P(Portraits, FaceIsFoundInEveryOrientationWhereItStandsUpright) {
    SKIP_UNDER_THREAD_SANITIZER();
    const auto& [portrait, mode] = GetParam();
    const auto picture = SampleFrames::picture(portrait.file);
    ASSERT_TRUE(picture);
    const auto detector = detectorFor(mode);
    for (const Image orientation : orientationsToTry(mode)) {
        const UIImageOrientationMap map(orientation, SampleFrames::frameWidth, SampleFrames::frameHeight);
        const CGPoint expected = faceCentreInUprightFrame(portrait, *picture, map.uprightWidth(), map.uprightHeight());
        const auto detection =
            SampleFrames::detectOffMainThread(*detector, SampleFrames::frame(picture, orientation), orientation);
        ASSERT_FALSE(detection.error) << detection.error->localizedDescription();
        EXPECT_TRUE(oneStandsAt(detection.faces, expected))
            << CaseNames::of(orientation) << ", " << detection.faces.size() << " faces elsewhere";
    }
}

INSTANTIATE_TEST_SUITE_P(SamplePortraits, Portraits,
                         testing::Values(PortraitCase{SampleFrames::astronaut, Mode::fast},
                                         PortraitCase{SampleFrames::graceHopper, Mode::fast},
                                         PortraitCase{SampleFrames::astronaut, Mode::accurate},
                                         PortraitCase{SampleFrames::graceHopper, Mode::accurate}),
                         [](const auto& info) {
                             return info.param.portrait.file.substr(0, info.param.portrait.file.find('.')) + "_" +
                                    nameOf(info.param.mode);
                         });

class Scenes : public testing::TestWithParam<Mode> {};

TEST_P(Scenes, NoFaceIsFoundInPicturesWithoutPeople) {
    SKIP_UNDER_THREAD_SANITIZER();
    const auto detector = detectorFor(GetParam());
    for (const auto& file : SampleFrames::scenesWithoutPeople) {
        const auto picture = SampleFrames::picture(file);
        ASSERT_TRUE(picture);
        for (const Image orientation : orientationsToTry(GetParam())) {
            const auto detection =
                SampleFrames::detectOffMainThread(*detector, SampleFrames::frame(picture, orientation), orientation);
            EXPECT_FALSE(detection.error);
            EXPECT_TRUE(detection.faces.empty()) << file << ", " << CaseNames::of(orientation);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Modes, Scenes, testing::Values(Mode::fast, Mode::accurate),
                         [](const auto& info) { return nameOf(info.param); });

struct CloseUpCase {
    Mode mode;
    Image orientation;
};

class CloseUps : public testing::TestWithParam<CloseUpCase> {};

// A face as wide as the upright frame's shorter side, as a phone held close shows it.
TEST_P(CloseUps, AFaceThatFillsTheFrameIsFound) {
    SKIP_UNDER_THREAD_SANITIZER();
    const auto [mode, orientation] = GetParam();
    SKIP_ACCURATE_MODE_UNDER_SANITIZERS(mode);
    const UIImageOrientationMap map(orientation, SampleFrames::frameWidth, SampleFrames::frameHeight);
    const auto side = static_cast<CGFloat>(std::min(map.uprightWidth(), map.uprightHeight()));
    const auto picture =
        SampleFrames::portraitWithFaceWidth(SampleFrames::graceHopper, side, map.uprightWidth(), map.uprightHeight());
    ASSERT_TRUE(picture);
    const auto detection =
        SampleFrames::detectOffMainThread(*detectorFor(mode), SampleFrames::frame(picture, orientation), orientation);
    ASSERT_FALSE(detection.error);
    const CGPoint centre{static_cast<CGFloat>(map.uprightWidth()) / 2, static_cast<CGFloat>(map.uprightHeight()) / 2};
    EXPECT_TRUE(oneStandsAt(detection.faces, centre)) << detection.faces.size() << " faces elsewhere";
}

INSTANTIATE_TEST_SUITE_P(FrameFilling, CloseUps,
                         testing::Values(CloseUpCase{Mode::fast, Image::leftMirrored}, CloseUpCase{Mode::fast, Image::up},
                                         CloseUpCase{Mode::accurate, Image::leftMirrored},
                                         CloseUpCase{Mode::accurate, Image::up}),
                         [](const auto& info) {
                             return nameOf(info.param.mode) + "_" + CaseNames::of(info.param.orientation);
                         });

struct SizeCase {
    const char* name;
    SampleFrames::Portrait portrait;
    Image orientation;
    CGFloat minFaceSize;  // a share of the upright width
    CGFloat faceWidth;    // pixels of the upright frame
    bool found;
    Mode mode;
};

class MinimumFaceSize : public testing::TestWithParam<SizeCase> {};

TEST_P(MinimumFaceSize, FacesAboveItAreFoundAndFacesWellBelowItAreNot) {
    SKIP_UNDER_THREAD_SANITIZER();
    const SizeCase& c = GetParam();
    SKIP_ACCURATE_MODE_UNDER_SANITIZERS(c.mode);
    const UIImageOrientationMap map(c.orientation, SampleFrames::frameWidth, SampleFrames::frameHeight);
    const auto picture =
        SampleFrames::portraitWithFaceWidth(c.portrait, c.faceWidth, map.uprightWidth(), map.uprightHeight());
    ASSERT_TRUE(picture);
    const auto detection = SampleFrames::detectOffMainThread(
        *detectorFor(c.mode, c.minFaceSize), SampleFrames::frame(picture, c.orientation), c.orientation);
    ASSERT_FALSE(detection.error);
    EXPECT_EQ(!detection.faces.empty(), c.found);
}

// Fast mode finds faces from 64 pixels of a 480-pixel long side (some from 56), accurate mode
// from 0.65 of the minimum; both find no face well below the minimum.
INSTANTIATE_TEST_SUITE_P(
    Sizes, MinimumFaceSize,
    testing::Values(
        // Upright 480 wide: the default 0.1 is 48 pixels.
        SizeCase{"AboveTheDefault", SampleFrames::astronaut, Image::up, 0.1, 64, true, Mode::fast},
        SizeCase{"HalfTheDefault", SampleFrames::astronaut, Image::up, 0.1, 24, false, Mode::fast},
        SizeCase{"JustAboveTheDefault", SampleFrames::astronaut, Image::up, 0.1, 56, true, Mode::accurate},
        SizeCase{"HalfTheDefault", SampleFrames::astronaut, Image::up, 0.1, 24, false, Mode::accurate},
        // Upright 360 wide (portrait): 0.1 is 36 pixels.
        SizeCase{"AboveTheDefaultInPortrait", SampleFrames::astronaut, Image::leftMirrored, 0.1, 64, true,
                 Mode::fast},
        SizeCase{"HalfTheDefaultInPortrait", SampleFrames::astronaut, Image::leftMirrored, 0.1, 18, false,
                 Mode::fast},
        SizeCase{"JustAboveTheDefaultInPortrait", SampleFrames::astronaut, Image::leftMirrored, 0.1, 40, true,
                 Mode::accurate},
        // A larger minimum: 0.3 of 480 is 144 pixels; fast mode sees the smaller faces too and
        // leaves them out.
        SizeCase{"JustAboveALargerMinimum", SampleFrames::graceHopper, Image::up, 0.3, 165, true, Mode::fast},
        SizeCase{"HalfALargerMinimum", SampleFrames::graceHopper, Image::up, 0.3, 72, false, Mode::fast},
        SizeCase{"JustAboveALargerMinimum", SampleFrames::graceHopper, Image::up, 0.3, 165, true, Mode::accurate},
        SizeCase{"HalfALargerMinimum", SampleFrames::graceHopper, Image::up, 0.3, 72, false, Mode::accurate}),
    [](const auto& info) { return std::string(info.param.name) + "_" + nameOf(info.param.mode); });

}  // namespace
