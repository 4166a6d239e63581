/*
 * Checks SensorFrames, which turn an upright picture into the frame a simulated camera sensor
 * would give. The Orientation cases check the image orientation chosen for each device and
 * status-bar orientation on each camera, both as a pure function and through the simulated device
 * state. The Upright cases film a picture of four coloured quarters and undo the chosen
 * orientation with UIImageOrientationMap, so each quarter must come back in its own corner. Two
 * last tests check the centre crop of a wide picture in a portrait frame and the nullptr results
 * for bad input.
 */
#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "TestPictures.h"
#include "simulator/SensorFrames.h"
#include "simulator/SimulatedDevice.h"
#include "support/CaseNames.h"
#include "uikit/UIImageOrientationMap.h"

namespace {

using namespace TestPictures;
using Device = UIDeviceOrientation;
using StatusBar = UIInterfaceOrientation;
using Image = UIImageOrientation;
using Position = AVCaptureDevicePosition;

// Resets the simulated device before and after each test, since the Orientation and Upright cases
// set its orientation and status bar.
class SensorFramesTest : public testing::Test {
protected:
    void SetUp() override { SimulatedDevice::reset(); }
    void TearDown() override { SimulatedDevice::reset(); }
};

// A device and status-bar orientation, with the image orientation expected for the front and the
// back camera.
struct OrientationCase {
    Device device;
    StatusBar statusBar;
    Image front;
    Image back;
};

// Prints a case by its enum values when a check fails, so the failing orientation pair can be told
// apart.
void PrintTo(const OrientationCase& c, std::ostream* os) {
    *os << "device " << static_cast<int>(c.device) << ", status bar " << static_cast<int>(c.statusBar);
}

class Orientation : public SensorFramesTest, public testing::WithParamInterface<OrientationCase> {};

TEST_P(Orientation, FollowsTheDeviceAndTheCamera) {
    const auto& c = GetParam();
    EXPECT_EQ(SensorFrames::orientation(Position::front, c.device, c.statusBar), c.front);
    EXPECT_EQ(SensorFrames::orientation(Position::back, c.device, c.statusBar), c.back);
    // A camera with unspecified position is expected to get the back camera's orientation.
    EXPECT_EQ(SensorFrames::orientation(Position::unspecified, c.device, c.statusBar), c.back);

    // currentOrientation reads the simulated device state, so setting that state must give the
    // same front result as the explicit call above.
    SimulatedDevice::setOrientation(c.device);
    SimulatedDevice::setStatusBarOrientation(c.statusBar);
    EXPECT_EQ(SensorFrames::currentOrientation(Position::front), c.front);
}

// The front results are mirrored orientations and the back results plain ones; portrait, for
// example, gives leftMirrored and right. A status bar in landscapeLeft gives the results of a
// device held landscapeRight, and the reverse, so faceDown with landscapeLeft gives upMirrored and
// down. When both values are unknown, or either is outside its enumeration, the portrait results
// apply.
INSTANTIATE_TEST_SUITE_P(
    DeviceOrientations, Orientation,
    testing::Values(OrientationCase{Device::portrait, StatusBar::landscapeLeft, Image::leftMirrored, Image::right},
                    OrientationCase{Device::portraitUpsideDown, StatusBar::portrait, Image::rightMirrored, Image::left},
                    OrientationCase{Device::landscapeLeft, StatusBar::portrait, Image::downMirrored, Image::up},
                    OrientationCase{Device::landscapeRight, StatusBar::portrait, Image::upMirrored, Image::down},
                    // Lying flat or unknown: the status bar's orientation stands in.
                    OrientationCase{Device::faceUp, StatusBar::portrait, Image::leftMirrored, Image::right},
                    OrientationCase{Device::faceDown, StatusBar::landscapeLeft, Image::upMirrored, Image::down},
                    OrientationCase{Device::unknown, StatusBar::landscapeRight, Image::downMirrored, Image::up},
                    OrientationCase{Device::faceUp, StatusBar::portraitUpsideDown, Image::rightMirrored,
                                    Image::left},
                    OrientationCase{Device::unknown, StatusBar::unknown, Image::leftMirrored, Image::right},
                    // Out of the enumerations: portrait.
                    OrientationCase{static_cast<Device>(9), StatusBar::portrait, Image::leftMirrored, Image::right},
                    OrientationCase{Device::faceUp, static_cast<StatusBar>(7), Image::leftMirrored, Image::right}),
    [](const testing::TestParamInfo<OrientationCase>& info) {
        // Names each case from its device and status-bar orientation.
        return CaseNames::of(info.param.device, info.param.statusBar);
    });

// A picture of four coloured quarters, filmed with the device held in each way, shows upright
// when its frame is shown with the orientation for that way and camera.
struct UprightCase {
    Device device;
    StatusBar statusBar;
    Position position;
    // The orientation whose mapping, applied to the frame, should bring the picture back upright.
    Image shownWith;
};

void PrintTo(const UprightCase& c, std::ostream* os) {
    *os << "device " << static_cast<int>(c.device) << ", status bar " << static_cast<int>(c.statusBar)
        << ", camera " << to_string(c.position);
}

class Upright : public SensorFramesTest, public testing::WithParamInterface<UprightCase> {};

TEST_P(Upright, FramesOfAPictureShowItUpright) {
    const auto& c = GetParam();
    SimulatedDevice::setOrientation(c.device);
    SimulatedDevice::setStatusBarOrientation(c.statusBar);
    // A 64x48 landscape frame; for an orientation that turns it a quarter, the upright view is
    // 48x64.
    const std::size_t frameWidth = 64, frameHeight = 48;

    // The 40x30 picture is wider than a portrait upright view, so filling that view crops its
    // sides, yet each corner still falls in its own quarter.
    const auto frame = SensorFrames::fromPicture(cornersPicture(40, 30), c.position, frameWidth, frameHeight);

    ASSERT_NE(frame, nullptr);
    ASSERT_EQ(frame->width(), frameWidth);
    ASSERT_EQ(frame->height(), frameHeight);
    EXPECT_EQ(frame->pixelFormat(), kCVPixelFormatType_32BGRA);
    // The map gives the upright size and copies the frame there at 4 bytes a pixel, with each side
    // read by its own stride.
    const UIImageOrientationMap map(c.shownWith, frameWidth, frameHeight);
    const std::size_t w = map.uprightWidth(), h = map.uprightHeight();
    auto upright = CVPixelBuffer::create(w, h, kCVPixelFormatType_32BGRA);
    map.toUpright(frame->baseAddress(), frame->bytesPerRow(), 4, upright->baseAddress(), upright->bytesPerRow());
    // Pixels two in from each corner are compared, well inside their quarters and off the
    // outermost rows and columns.
    EXPECT_EQ(pixelAt(*upright, 2, 2), kRed);
    EXPECT_EQ(pixelAt(*upright, w - 3, 2), kGreen);
    EXPECT_EQ(pixelAt(*upright, 2, h - 3), kBlue);
    EXPECT_EQ(pixelAt(*upright, w - 3, h - 3), kWhite);
}

// The front cases use the mirrored orientations from the Orientation table, and the faceUp case
// lets the status bar stand in: landscapeLeft there gives the upMirrored of a device held
// landscapeRight.
INSTANTIATE_TEST_SUITE_P(
    DevicesAndCameras, Upright,
    testing::Values(UprightCase{Device::portrait, StatusBar::portrait, Position::front, Image::leftMirrored},
                    UprightCase{Device::portraitUpsideDown, StatusBar::portrait, Position::front, Image::rightMirrored},
                    UprightCase{Device::landscapeLeft, StatusBar::portrait, Position::front, Image::downMirrored},
                    UprightCase{Device::landscapeRight, StatusBar::portrait, Position::front, Image::upMirrored},
                    UprightCase{Device::faceUp, StatusBar::landscapeLeft, Position::front, Image::upMirrored},
                    UprightCase{Device::portrait, StatusBar::portrait, Position::back, Image::right},
                    UprightCase{Device::portraitUpsideDown, StatusBar::portrait, Position::back, Image::left},
                    UprightCase{Device::landscapeLeft, StatusBar::portrait, Position::back, Image::up},
                    UprightCase{Device::landscapeRight, StatusBar::portrait, Position::back, Image::down}),
    [](const testing::TestParamInfo<UprightCase>& info) {
        // Adds the camera position to the name, since the same orientation pair occurs for both
        // cameras.
        return CaseNames::of(info.param.device, info.param.statusBar) + "_" + CaseNames::of(info.param.position);
    });

TEST_F(SensorFramesTest, APortraitFrameShowsThePicturesMiddle) {
    // A wide picture, filmed in portrait, loses its sides: its left and right quarters are cut.
    const auto picture = CGImage::create(8, 2, kCVPixelFormatType_32BGRA, 32, [](std::uint8_t* bytes) {
        for (std::size_t i = 0; i < 16; ++i) {
            const std::size_t x = i % 8;
            const BGRA& colour = (x < 2 || x >= 6) ? kRed : kGreen;
            std::copy(colour.begin(), colour.end(), bytes + i * 4);
        }
        return true;
    });
    // leftMirrored turns the 4x2 frame into a 2x4 upright view with a 1:2 shape. The centred part
    // of the picture with that shape at full height is one column wide, source x 3.5 to 4.5, which
    // is all green, so no red may reach any pixel of the frame.
    const auto frame = SensorFrames::fromPicture(picture, Image::leftMirrored, 4, 2);  // upright 2x4
    ASSERT_NE(frame, nullptr);
    for (std::size_t y = 0; y < 2; ++y) {
        for (std::size_t x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelAt(*frame, x, y), kGreen) << x << "," << y;
        }
    }
}

TEST_F(SensorFramesTest, NothingForNoPictureOrNoSize) {
    // No picture, a zero frame width and a buffer with an unlisted format code each give nullptr.
    EXPECT_EQ(SensorFrames::fromPicture(CGImageRef(), Position::front, 64, 48), nullptr);
    EXPECT_EQ(SensorFrames::fromPicture(cornersPicture(4, 4), Position::front, 0, 48), nullptr);
    EXPECT_EQ(SensorFrames::fromPicture(CVPixelBuffer::create(4, 4, 0x78787878), Image::up, 8, 8), nullptr);
}

}  // namespace
