#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "foundation/Error.h"
#include "vision/DetectorImage.h"
#include "vision/Face.h"
#include "vision/FaceDetectorOptions.h"

class FaceScanner;

// Any thread, except that detection refuses the main thread.
// The on-device face detector for one options value. Detectors come from a process-wide cache:
// asking again for equal options hands back the same detector and builds nothing.
//
// Detection is synchronous, on the caller's thread:
//     std::optional<Error> error;
//     std::vector<Face> faces = detector->results(*image, error);
// On success `error` is empty and `faces` holds every face found (possibly none); on failure
// `error` says why (see ErrorCode) and `faces` is empty. Landmarks, contours and classification
// are accepted as options but not computed: a face carries only its frame.
class FaceDetector {
    struct Key {
        explicit Key() = default;
    };

public:
    static inline const std::string errorDomain = "QuorelVisionErrorDomain";
    enum class ErrorCode : long {
        mainThread = 1,        // called on the main thread; nothing was detected
        unreadableImage = 2,   // the image's pixels are not 32-bit BGRA, or the buffer is malformed
        detectionFailed = 3,   // detection failed (the simulator's injected failure)
        modelUnavailable = 4,  // fast mode's model file is missing or damaged; the text names the file
    };

    // The detector for these options; none for absent options.
    static std::shared_ptr<FaceDetector> faceDetectorWithOptions(const std::optional<FaceDetectorOptions>& options);

    const FaceDetectorOptions& options() const { return options_; }

    // The faces in the image, in pixels of the upright image (see above).
    std::vector<Face> results(const DetectorImage& image, std::optional<Error>& error) const;

    FaceDetector(Key, FaceDetectorOptions options, std::shared_ptr<FaceScanner> scanner);

private:
    const FaceDetectorOptions options_;
    const std::shared_ptr<FaceScanner> scanner_;
};
