#include "vision/HogFaceDetector.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include "uikit/UIImageOrientationMap.h"
#include "vision/UprightGrayConverter.h"

namespace {

// The side of the window the stock filters were trained on, in pixels.
constexpr double kWindow = 80;
// The largest scale: a smaller minimum face size is treated as the one this scale finds.
constexpr double kMaxScale = 4;
// Faces at or above the threshold count.
constexpr double kThreshold = 0;

// Lives for the whole process (never destroyed): detections may still copy it while it exits.
const dlib::frontal_face_detector& stockDetector() {
    static const auto* const stock = new dlib::frontal_face_detector(dlib::get_frontal_face_detector());
    return *stock;
}

}  // namespace

// What one detection needs for itself: dlib's scanner keeps its feature pyramid between calls,
// and the gray picture keeps its memory.
struct HogFaceDetector::Workspace {
    dlib::frontal_face_detector scanner = stockDetector();
    dlib::array2d<unsigned char> gray;
    std::vector<dlib::rect_detection> found;
};

HogFaceDetector::HogFaceDetector() = default;

HogFaceDetector::~HogFaceDetector() = default;

std::vector<CGRect> HogFaceDetector::detect(const CVPixelBuffer& frame, UIImageOrientation orientation,
                                            double minFaceSize, std::optional<Error>&) {
    const UIImageOrientationMap map(orientation, frame.width(), frame.height());
    const double minFaceWidth = minFaceSize * static_cast<double>(map.uprightWidth());
    // NaN and sizes too small for the largest scale take the largest scale.
    const double scale = minFaceWidth * kMaxScale > kWindow ? kWindow / minFaceWidth : kMaxScale;
    if (static_cast<double>(map.uprightWidth()) * scale < kWindow ||
        static_cast<double>(map.uprightHeight()) * scale < kWindow) {
        return {};  // No face of the minimum size fits.
    }
    const UprightGrayConverter converter(frame, orientation, scale);

    const auto workspace = workspaces_.borrow([] { return std::make_unique<Workspace>(); });
    workspace->gray.set_size(static_cast<long>(converter.height()), static_cast<long>(converter.width()));
    converter.draw(static_cast<std::uint8_t*>(dlib::image_data(workspace->gray)),
                   static_cast<std::size_t>(dlib::width_step(workspace->gray)));
    workspace->scanner(workspace->gray, workspace->found, kThreshold);

    std::vector<CGRect> faces;
    faces.reserve(workspace->found.size());
    for (const dlib::rect_detection& found : workspace->found) {
        const dlib::rectangle& box = found.rect;
        faces.push_back(CGRectMake(static_cast<double>(box.left()) / scale, static_cast<double>(box.top()) / scale,
                                   static_cast<double>(box.width()) / scale,
                                   static_cast<double>(box.height()) / scale));
    }
    return faces;
}
