/*
 * Tests discovering simulated cameras by type, media type and position, what each camera reports
 * about itself, removing cameras, and opening a camera as an input. The fixture resets the
 * simulator around each test, installs cameras backed by manual frame sources and runs discovery
 * sessions; DeviceInput reuses that fixture.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "avfoundation/AVCaptureDeviceDiscoverySession.h"
#include "avfoundation/AVCaptureDeviceInput.h"
#include "simulator/ManualFrameSource.h"
#include "simulator/SimulatedCameras.h"

namespace {

class Discovery : public testing::Test {
protected:
    void SetUp() override { SimulatedCameras::reset(); }
    void TearDown() override { SimulatedCameras::reset(); }

    // Installs a wide-angle camera unless a type is given; each camera gets a frame source of its
    // own.
    static std::shared_ptr<AVCaptureDevice> install(AVCaptureDevicePosition position,
                                                    const AVCaptureDeviceType& type =
                                                        AVCaptureDeviceTypeBuiltInWideAngleCamera) {
        return SimulatedCameras::install(position, std::make_shared<ManualFrameSource>(), type);
    }

    // Builds a discovery session for the given types, media type and position, and returns the
    // devices it lists.
    static std::vector<std::shared_ptr<AVCaptureDevice>> discover(std::vector<AVCaptureDeviceType> types,
                                                                  const AVMediaType& mediaType,
                                                                  AVCaptureDevicePosition position) {
        return AVCaptureDeviceDiscoverySession::discoverySessionWithDeviceTypes(std::move(types), mediaType, position)
            ->devices();
    }
};

using Devices = std::vector<std::shared_ptr<AVCaptureDevice>>;
const auto kWide = AVCaptureDeviceTypeBuiltInWideAngleCamera;
const auto kUltraWide = AVCaptureDeviceTypeBuiltInUltraWideCamera;

TEST_F(Discovery, ListsTheMatchingCamerasInInstallationOrder) {
    const auto back1 = install(AVCaptureDevicePosition::back);
    const auto front1 = install(AVCaptureDevicePosition::front);
    const auto back2 = install(AVCaptureDevicePosition::back);
    const auto ultraWideFront = install(AVCaptureDevicePosition::front, kUltraWide);

    // The unspecified position matches every wide-angle camera, and the ultra-wide front camera is
    // left out because its type is not asked for.
    EXPECT_EQ(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::unspecified),
              (Devices{back1, front1, back2}));
    EXPECT_EQ(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::front), (Devices{front1}));
    EXPECT_EQ(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::back), (Devices{back1, back2}));
    // Results follow installation order, not the order of the requested types: front1 was
    // installed before the ultra-wide front camera, so it comes first.
    EXPECT_EQ(discover({kUltraWide, kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::front),
              (Devices{front1, ultraWideFront}));
    // Only video cameras are installed, so audio finds nothing; no back camera is ultra-wide, so
    // that query is empty too.
    EXPECT_EQ(discover({kWide}, AVMediaTypeAudio, AVCaptureDevicePosition::unspecified), Devices{});
    EXPECT_EQ(discover({kUltraWide}, AVMediaTypeVideo, AVCaptureDevicePosition::back), Devices{});
}

TEST_F(Discovery, CamerasTellWhatTheyAre) {
    const auto back = install(AVCaptureDevicePosition::back);
    const auto front = install(AVCaptureDevicePosition::front, kUltraWide);

    EXPECT_EQ(back->position(), AVCaptureDevicePosition::back);
    EXPECT_EQ(front->position(), AVCaptureDevicePosition::front);
    EXPECT_EQ(back->deviceType(), kWide);
    EXPECT_EQ(front->deviceType(), kUltraWide);
    // Names follow the position only, so the ultra-wide front camera is still called Front Camera.
    EXPECT_EQ(back->localizedName(), "Back Camera");
    EXPECT_EQ(front->localizedName(), "Front Camera");
    EXPECT_NE(back->uniqueID(), front->uniqueID());
    EXPECT_TRUE(front->hasMediaType(AVMediaTypeVideo));
    EXPECT_FALSE(front->hasMediaType(AVMediaTypeAudio));
}

TEST_F(Discovery, RemovedCamerasAreNoLongerFound) {
    const auto first = install(AVCaptureDevicePosition::front);
    const auto second = install(AVCaptureDevicePosition::back);
    const auto third = install(AVCaptureDevicePosition::front);

    // Removing one camera keeps the others in their order.
    SimulatedCameras::remove(second);
    EXPECT_EQ(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::unspecified), (Devices{first, third}));

    // removeAll empties both discovery and the device list.
    SimulatedCameras::removeAll();
    EXPECT_EQ(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::unspecified), Devices{});
    EXPECT_TRUE(AVCaptureDevice::devices().empty());
}

TEST_F(Discovery, ResetLeavesNoCamera) {
    install(AVCaptureDevicePosition::front);
    // reset removes installed cameras as well.
    SimulatedCameras::reset();
    EXPECT_TRUE(discover({kWide}, AVMediaTypeVideo, AVCaptureDevicePosition::front).empty());
}

class DeviceInput : public Discovery {};

TEST_F(DeviceInput, OpensTheCamera) {
    const auto camera = install(AVCaptureDevicePosition::front);
    // A stale error is set first, so the test sees that success clears it.
    std::optional<Error> error = Error("stale", 1, "left from before");

    const auto input = AVCaptureDeviceInput::make(camera, error);

    ASSERT_NE(input, nullptr);
    EXPECT_EQ(input->device(), camera);
    EXPECT_FALSE(error.has_value());
}

TEST_F(DeviceInput, FailsWithTheDescriptionTheSimulatorGives) {
    const auto camera = install(AVCaptureDevicePosition::front);
    // With a creation failure set, make returns null and the error carries the simulator's text.
    SimulatedCameras::setInputCreationFailure("Cannot use Front Camera");
    std::optional<Error> error;

    EXPECT_EQ(AVCaptureDeviceInput::make(camera, error), nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->localizedDescription(), "Cannot use Front Camera");

    // Once reset lifts the failure, a successful make clears the error left by the failed one.
    SimulatedCameras::reset();
    EXPECT_NE(AVCaptureDeviceInput::make(camera, error), nullptr);
    EXPECT_FALSE(error.has_value());
}

TEST_F(DeviceInput, FailsForNoCamera) {
    std::optional<Error> error;
    // A null camera gives no input and an error with a description that is not empty.
    EXPECT_EQ(AVCaptureDeviceInput::make(nullptr, error), nullptr);
    ASSERT_TRUE(error.has_value());
    EXPECT_FALSE(error->localizedDescription().empty());
}

}  // namespace
