#pragma once

#include <cmath>
#include <cstddef>
#include <functional>

#include "coregraphics/CGFloat.h"
#include "vision/FaceDetectorClassificationMode.h"
#include "vision/FaceDetectorContourMode.h"
#include "vision/FaceDetectorLandmarkMode.h"
#include "vision/FaceDetectorPerformanceMode.h"

// Any thread (a value).
// What a face detector looks for and how hard it tries. A fresh value asks for no landmarks, no
// contours and no classification, in fast mode, for faces at least a tenth of the upright
// image's width, without tracking. Values compare and hash member by member (a NaN minimum size
// equals a NaN one, so that every value finds itself in a cache).
struct FaceDetectorOptions {
    FaceDetectorLandmarkMode landmarkMode = FaceDetectorLandmarkMode::none;
    FaceDetectorContourMode contourMode = FaceDetectorContourMode::none;
    FaceDetectorClassificationMode classificationMode = FaceDetectorClassificationMode::none;
    FaceDetectorPerformanceMode performanceMode = FaceDetectorPerformanceMode::fast;
    // The smallest face to report: its width as a share of the upright image's width. Fast mode
    // honours it down to its network's limit: it finds faces from about 0.13 of the upright
    // image's long side (64 of 480 pixels; 0.18 of a portrait frame's width), some from 56 pixels,
    // so a smaller minimum acts as that limit. Accurate mode honours the default 0.1 and less.
    CGFloat minFaceSize = 0.1;
    bool isTrackingEnabled = false;

    bool operator==(const FaceDetectorOptions& other) const {
        const bool sameSize = minFaceSize == other.minFaceSize ||
                              (std::isnan(minFaceSize) && std::isnan(other.minFaceSize));
        return landmarkMode == other.landmarkMode && contourMode == other.contourMode &&
               classificationMode == other.classificationMode && performanceMode == other.performanceMode &&
               sameSize && isTrackingEnabled == other.isTrackingEnabled;
    }
};

template <>
struct std::hash<FaceDetectorOptions> {
    std::size_t operator()(const FaceDetectorOptions& options) const noexcept {
        std::size_t modes = static_cast<std::size_t>(options.landmarkMode);
        modes = modes * 3 + static_cast<std::size_t>(options.contourMode);
        modes = modes * 3 + static_cast<std::size_t>(options.classificationMode);
        modes = modes * 3 + static_cast<std::size_t>(options.performanceMode);
        modes = modes * 2 + (options.isTrackingEnabled ? 1 : 0);
        const std::size_t size = std::isnan(options.minFaceSize) ? 0 : std::hash<CGFloat>{}(options.minFaceSize);
        return size ^ (modes * 0x9e3779b97f4a7c15ULL);
    }
};
