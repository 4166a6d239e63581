#pragma once

#include <memory>
#include <string>

#include "vision/FaceScanner.h"
#include "vision/WorkspacePool.h"

// Any thread: each call borrows a network of its own (a network runs one inference at a time),
// so calls from several threads run side by side; the pool holds as many networks as calls ran
// at once.
// Fast mode: BlazeFace short-range, the small neural network that mobile face detection runs on,
// through OpenCV's dnn module. The frame is stood upright, scaled with area averaging so that its
// long side is 128 pixels and set in the middle of a 128 x 128 mid-gray square; the network
// scores 896 anchor boxes, those scoring 0.75 or more are merged by weighted non-maximum
// suppression, and faces narrower than 0.8 of the minimum width are dropped.
// Whatever the minimum face size, it finds the faces from 64 pixels of a 480-pixel long side up
// (0.13 of the long side, 0.18 of a portrait frame's width), some from 56, none under 48.
//
// The model is read from its file when a call finds no idle network; a missing or damaged file
// fails that call with an error that names the file (and the next call tries again). OpenCV runs
// the networks on the calling thread alone: the first network sets OpenCV's thread count, which
// is the process's, to one.
class BlazeFaceDetector final : public FaceScanner {
public:
    // The model that the build places among the vision library's resources: the folder
    // "vision.resources" beside the library.
    static std::string bundledModelPath();

    explicit BlazeFaceDetector(std::string modelPath);
    ~BlazeFaceDetector() override;

    std::vector<CGRect> detect(const CVPixelBuffer& frame, UIImageOrientation orientation, double minFaceSize,
                               std::optional<Error>& error) override;

private:
    struct Network;
    // A network read from the model file, checked on a blank picture; none, with `error`
    // set, when the file is missing or is not the model.
    std::unique_ptr<Network> load(std::optional<Error>& error) const;

    const std::string modelPath_;
    WorkspacePool<Network> networks_;
};
