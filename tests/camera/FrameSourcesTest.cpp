/*
 * Runs each simulated frame source through a full capture rig and checks what reaches the
 * recording delegate. Picture sources loop over their pictures and are scaled to the preset's
 * size. Pictures are filmed according to how the simulated device is held, and picture files that
 * fail to load are skipped. Generated frames are scaled in the same way, and a manual source drops
 * frames while no session runs. The fixture resets the simulated cameras and device before and
 * after every test, so an orientation set in one test does not carry into the next.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "CaptureRig.h"
#include "TestPictures.h"
#include "coregraphics/CGImageCodec.h"
#include "simulator/GeneratedFrameSource.h"
#include "simulator/ManualFrameSource.h"
#include "simulator/PictureFrameSource.h"
#include "simulator/SensorFrames.h"
#include "simulator/SimulatedDevice.h"

namespace {

using namespace std::chrono_literals;
using namespace TestPictures;

class FrameSources : public testing::Test {
protected:
    void SetUp() override {
        SimulatedCameras::reset();
        SimulatedDevice::reset();
    }
    void TearDown() override {
        SimulatedCameras::reset();
        SimulatedDevice::reset();
    }
};

// Reads the pixel at (width / 2, height / 2) and assumes the image is 32-bit BGRA.
BGRA centreOf(const CMSampleBufferRef& frame) {
    const auto image = CMSampleBufferGetImageBuffer(frame);
    return pixelAt(*image, image->width() / 2, image->height() / 2);
}

TEST_F(FrameSources, PicturesPlayInALoopAtTheSessionsSize) {
    // With 2 as the last argument, each picture is expected to fill two frames in a row, and the
    // sequence wraps after the last picture, so five frames read red, red, blue, blue, red.
    auto source = std::make_shared<PictureFrameSource>(
        std::vector<CGImageRef>{solidPicture(64, 48, kRed), solidPicture(64, 48, kBlue)}, 200, 2);
    EXPECT_EQ(source->pictureCount(), 2u);
    // The medium preset gives 480x360 frames, scaled up from the 64x48 pictures.
    CaptureRig rig(source, AVCaptureSessionPresetMedium);
    rig.output->setAlwaysDiscardsLateVideoFrames(false);  // keep every frame
    rig.session->startRunning();
    ASSERT_TRUE(rig.delegate->waitForFrames(5));
    rig.session->stopRunning();

    const auto frames = rig.delegate->frames();
    const std::vector<BGRA> expected = {kRed, kRed, kBlue, kBlue, kRed};
    for (std::size_t i = 0; i < expected.size(); ++i) {
        const auto image = CMSampleBufferGetImageBuffer(frames[i]);
        EXPECT_EQ(image->width(), 480u);
        EXPECT_EQ(image->height(), 360u);
        EXPECT_EQ(centreOf(frames[i]), expected[i]) << "frame " << i;
        if (i > 0) {
            EXPECT_GT(frames[i]->presentationTime().value, frames[i - 1]->presentationTime().value);
        }
    }
}

TEST_F(FrameSources, PicturesAreFilmedAsTheDeviceIsHeld) {
    const auto picture = cornersPicture(40, 30);
    CaptureRig rig(std::make_shared<PictureFrameSource>(std::vector<CGImageRef>{picture}, 200),
                   AVCaptureSessionPresetLow);
    // Set before startRunning, so the very first frame is already filmed in landscapeLeft.
    SimulatedDevice::setOrientation(UIDeviceOrientation::landscapeLeft);
    rig.session->startRunning();
    ASSERT_TRUE(rig.delegate->waitForFrames(1));
    rig.session->stopRunning();

    const auto image = CMSampleBufferGetImageBuffer(rig.delegate->frames()[0]);
    // downMirrored is what the Orientation cases in SensorFramesTest give the front camera for
    // landscapeLeft, and 192x144 is the low preset's size; the delivered frame must match this
    // byte for byte.
    const auto expected = SensorFrames::fromPicture(picture, UIImageOrientation::downMirrored, 192, 144);
    ASSERT_EQ(image->dataSize(), expected->dataSize());
    EXPECT_TRUE(std::equal(image->baseAddress(), image->baseAddress() + image->dataSize(), expected->baseAddress()));
}

TEST_F(FrameSources, PictureFilesThatDecodeArePlayed) {
    // One folder per process: several builds may run this test at once.
    const auto folder =
        std::filesystem::path(testing::TempDir()) / ("quorel-camera-pictures-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // Only the PNG holds picture data: the text file exists but cannot be read as a picture, and
    // missing.jpg is never written.
    const auto png = CGImageEncodePNG(*solidPicture(32, 24, kGreen));
    std::ofstream(folder / "green.png", std::ios::binary)
        .write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    std::ofstream(folder / "notes.txt") << "not a picture";

    const auto source = PictureFrameSource::withFiles(
        {(folder / "green.png").string(), (folder / "notes.txt").string(), (folder / "missing.jpg").string()}, 200);
    // The two files that cannot be read are left out; the source is still made from the one that
    // can.
    EXPECT_EQ(source->pictureCount(), 1u);

    CaptureRig rig(source, AVCaptureSessionPresetLow);
    rig.session->startRunning();
    ASSERT_TRUE(rig.delegate->waitForFrames(1));
    rig.session->stopRunning();
    EXPECT_EQ(centreOf(rig.delegate->frames()[0]), kGreen);
    std::filesystem::remove_all(folder);
}

TEST_F(FrameSources, GeneratedFramesAreScaledToTheSessionsSize) {
    // The frame index picks the colour, red for even and green for odd, and the 64x48 frames are
    // scaled to the low preset's 192x144.
    CaptureRig rig(std::make_shared<GeneratedFrameSource>(
                       [](std::uint64_t index) { return solidFrame(64, 48, index % 2 == 0 ? kRed : kGreen); }, 200),
                   AVCaptureSessionPresetLow);
    // With late frames kept, no frame is skipped, so the first two frames delivered are indices 0
    // and 1, red then green.
    rig.output->setAlwaysDiscardsLateVideoFrames(false);
    rig.session->startRunning();
    ASSERT_TRUE(rig.delegate->waitForFrames(2));
    rig.session->stopRunning();

    const auto frames = rig.delegate->frames();
    EXPECT_EQ(CVPixelBufferGetWidth(CMSampleBufferGetImageBuffer(frames[0])), 192u);
    EXPECT_EQ(CVPixelBufferGetHeight(CMSampleBufferGetImageBuffer(frames[0])), 144u);
    EXPECT_EQ(centreOf(frames[0]), kRed);
    EXPECT_EQ(centreOf(frames[1]), kGreen);
}

TEST_F(FrameSources, AManualFrameWithoutARunningSessionIsDroppedAtOnce) {
    const auto camera = std::make_shared<ManualFrameSource>();
    CaptureRig rig(camera);
    const auto frame = CMSampleBuffer::create(solidFrame(480, 360, kRed));

    // send returns a handle to what became of the frame; with no session ever started, it is
    // finished at once and not delivered.
    const auto beforeStart = camera->send(frame);
    EXPECT_TRUE(beforeStart->isFinished());
    EXPECT_FALSE(beforeStart->wasDelivered());

    // A start followed at once by a stop leaves the session stopped again, so the next frame is
    // dropped in the same way.
    rig.session->startRunning();
    rig.session->stopRunning();
    const auto afterStop = camera->send(frame);
    EXPECT_TRUE(afterStop->isFinished());
    EXPECT_FALSE(afterStop->wasDelivered());
    EXPECT_EQ(rig.delegate->frameCount(), 0u);
}

}  // namespace
