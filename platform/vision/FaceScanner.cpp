/*
 * Checks that a frame holds readable 32-bit BGRA pixels, and hands out one shared detector for
 * each performance mode.
 */
#include "vision/FaceScanner.h"

#include <cstddef>

#include "vision/BlazeFaceDetector.h"
#include "vision/HogFaceDetector.h"

namespace {

constexpr std::size_t kBytesPerPixel = 4;

}  // namespace

bool FaceScanner::canRead(const CVPixelBuffer& frame) {
    return frame.pixelFormat() == kCVPixelFormatType_32BGRA && frame.width() > 0 && frame.height() > 0 &&
           frame.bytesPerRow() >= frame.width() * kBytesPerPixel &&
           frame.dataSize() >= frame.bytesPerRow() * frame.height();
}

// Each static is built once, on the first call, even when threads call at once; accurate mode gets
// the HOG detector and any other mode gets the network one.
std::shared_ptr<FaceScanner> FaceScanner::forMode(FaceDetectorPerformanceMode mode) {
    if (mode == FaceDetectorPerformanceMode::accurate) {
        static const auto accurate = std::make_shared<HogFaceDetector>();
        return accurate;
    }
    static const auto fast = std::make_shared<BlazeFaceDetector>(BlazeFaceDetector::bundledModelPath());
    return fast;
}
