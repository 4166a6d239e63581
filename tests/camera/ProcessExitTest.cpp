// Process exit while a capture session runs: the camera thread and the delegate queue go on
// using the platform's singletons and the detector cache until the process is gone.
#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <vector>

#include "CaptureRig.h"
#include "TestPictures.h"
#include "simulator/PictureFrameSource.h"
#include "support/ExitWatchdog.h"
#include "uikit/UIApplication.h"
#include "uikit/UIScreen.h"
#include "vision/DetectorImage.h"
#include "vision/FaceDetector.h"

namespace {

using ProcessExitDeathTest = testing::Test;

TEST_F(ProcessExitDeathTest, ExitWhileTheCameraRunsAndTheDelegateDetects) {
    EXPECT_EXIT(runThenExit([] {
                    // The camera thread films the picture as the device is held now.
                    CaptureRig rig(std::make_shared<PictureFrameSource>(
                                       std::vector<CGImageRef>{TestPictures::cornersPicture(64, 48)}, 200),
                                   AVCaptureSessionPresetLow);
                    FaceDetector::faceDetectorWithOptions(FaceDetectorOptions{});  // built before frames come
                    rig.delegate->onFrame = [](const CMSampleBufferRef& buffer) {
                        std::optional<Error> error;
                        auto image = DetectorImage::imageWithSampleBuffer(buffer);
                        image->setOrientation(UIApplication::sharedApplication()->statusBarOrientation() ==
                                                      UIInterfaceOrientation::portrait
                                                  ? UIImageOrientation::right
                                                  : UIImageOrientation::up);
                        FaceDetector::faceDetectorWithOptions(FaceDetectorOptions{})->results(*image, error);
                        (void)UIScreen::mainScreen()->scale();
                    };
                    rig.session->startRunning();
                    if (!rig.delegate->waitForFrames(3, std::chrono::seconds(30))) {
                        std::exit(2);
                    }
                    std::exit(0);  // the session still runs, and holds its camera thread
                }),
                testing::ExitedWithCode(0), "");
}

}  // namespace
