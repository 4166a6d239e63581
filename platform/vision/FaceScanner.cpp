#include "vision/FaceScanner.h"

#include "vision/BlazeFaceDetector.h"
#include "vision/HogFaceDetector.h"

std::shared_ptr<FaceScanner> FaceScanner::forMode(FaceDetectorPerformanceMode mode) {
    if (mode == FaceDetectorPerformanceMode::accurate) {
        static const auto accurate = std::make_shared<HogFaceDetector>();
        return accurate;
    }
    static const auto fast = std::make_shared<BlazeFaceDetector>(BlazeFaceDetector::bundledModelPath());
    return fast;
}
