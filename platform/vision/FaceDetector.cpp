/*
 * Hands out one shared detector per options value and runs each detection through checks in order:
 * the main thread, then an injected fault, then an absent or unreadable frame, each failing with
 * its own code. Only then does the scanner chosen by performance mode search, and its rectangles
 * become Face values.
 */
#include "vision/FaceDetector.h"

#include <mutex>
#include <unordered_map>
#include <utility>

#include "foundation/Thread.h"
#include "vision/FaceDetectionFault.h"
#include "vision/FaceScanner.h"

namespace {

Error detectorError(FaceDetector::ErrorCode code, std::string description) {
    return Error(FaceDetector::errorDomain, static_cast<long>(code), std::move(description));
}

}  // namespace

std::shared_ptr<FaceDetector> FaceDetector::faceDetectorWithOptions(
    const std::optional<FaceDetectorOptions>& options) {
    if (!options) {
        return nullptr;
    }
    // Never destroyed, nor the detectors in it: video queues may still detect while the process
    // exits.
    static auto* const mutex = new std::mutex();
    static auto* const detectors = new std::unordered_map<FaceDetectorOptions, std::shared_ptr<FaceDetector>>();
    // Held while building, so that concurrent first requests build one detector.
    const std::lock_guard lock(*mutex);
    // For new options, operator[] inserts an empty pointer that the next line fills under the
    // lock, so later callers with equal options get the same detector.
    auto& detector = (*detectors)[*options];
    if (!detector) {
        detector = std::make_shared<FaceDetector>(Key{}, *options, FaceScanner::forMode(options->performanceMode));
    }
    return detector;
}

FaceDetector::FaceDetector(Key, FaceDetectorOptions options, std::shared_ptr<FaceScanner> scanner)
    : options_(options), scanner_(std::move(scanner)) {}

std::vector<Face> FaceDetector::results(const DetectorImage& image, std::optional<Error>& error) const {
    // Cleared first so an earlier call's error left in the caller's variable is never taken for
    // this call's.
    error.reset();
    if (Thread::isMainThread()) {
        error = detectorError(ErrorCode::mainThread, "Face detection must not run on the main thread.");
        return {};
    }
    if (auto fault = FaceDetectionFault::current()) {
        error = detectorError(ErrorCode::detectionFailed, std::move(*fault));
        return {};
    }
    const CVImageBufferRef frame = CMSampleBufferGetImageBuffer(image.sampleBuffer());
    if (!frame || !FaceScanner::canRead(*frame)) {
        error = detectorError(ErrorCode::unreadableImage,
                              "The face detector cannot read the image: it needs 32-bit BGRA pixels.");
        return {};
    }
    std::vector<Face> faces;
    // The scanner may set `error` itself, as fast mode does when its model file is missing or
    // damaged.
    for (const CGRect& frameOfFace : scanner_->detect(*frame, image.orientation(), options_.minFaceSize, error)) {
        faces.emplace_back(frameOfFace);
    }
    return faces;
}
