#pragma once

#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGImage.h"
#include "coregraphics/CGPoint.h"
#include "coremedia/CMSampleBuffer.h"
#include "foundation/Error.h"
#include "uikit/UIImageOrientation.h"
#include "vision/DetectorImage.h"
#include "vision/Face.h"
#include "vision/FaceDetector.h"

// Any thread.
// Camera frames made of the pictures in samples/, and detection on a thread of its own.
class SampleFrames {
public:
    // A sample portrait and where its face is, in the picture's pixels (the frame the stock
    // detector draws around it).
    struct Portrait {
        std::string file;
        CGPoint faceCentre;
        CGFloat faceWidth;
    };
    static const Portrait astronaut;
    static const Portrait graceHopper;
    static const std::vector<std::string> scenesWithoutPeople;

    static constexpr std::size_t frameWidth = 480;
    static constexpr std::size_t frameHeight = 360;

    // The decoded picture; none (and a test failure) when it cannot be read.
    static CGImageRef picture(const std::string& file);
    // The 480x360 front-camera frame that shows `picture` upright (its centre cropped to fill)
    // when shown with `orientation`.
    static CMSampleBufferRef frame(const CGImageRef& picture, UIImageOrientation orientation);
    // The portrait on a gray background of the upright frame's aspect, its face in the middle and
    // as wide as `faceWidth` pixels of an upright frame `uprightWidth` pixels wide.
    static CGImageRef portraitWithFaceWidth(const Portrait& portrait, CGFloat faceWidth, std::size_t uprightWidth,
                                            std::size_t uprightHeight);

    struct Detection {
        std::vector<Face> faces;
        std::optional<Error> error;
    };
    // Runs the detection on a new thread (never the main thread) and waits for it.
    static Detection detectOffMainThread(const FaceDetector& detector, const DetectorImage& image);
    // The same with the sample buffer wrapped in an image of that orientation.
    static Detection detectOffMainThread(const FaceDetector& detector, const CMSampleBufferRef& frame,
                                         UIImageOrientation orientation);
};
