#include "vision/HogFaceDetector.h"

#include <dlib/image_processing/frontal_face_detector.h>

#include <algorithm>
#include <cmath>
#include <mutex>

#include "uikit/UIImageOrientationMap.h"
#include "vision/UprightGrayConverter.h"

namespace {

template <unsigned int PyramidRate>
using Scanner = dlib::object_detector<dlib::scan_fhog_pyramid<dlib::pyramid_down<PyramidRate>>>;
using StockScanner = dlib::frontal_face_detector;

// The stock detector's filters, in its order.
enum Filter : unsigned long { front = 0, lookingLeft = 1, lookingRight = 2, tiltedLeft = 3, tiltedRight = 4 };

// The side, in cells, of the window the stock filters were trained on (80 pixels in 8-pixel cells).
constexpr unsigned long kWindowCells = 10;
// The cell sizes the modes scan with, in pixels: fast mode scans a smaller picture, in cells of 6
// pixels, so the window is 60 pixels.
constexpr unsigned long kAccurateCell = 8;
constexpr unsigned long kFastCell = 6;
// The smallest face, in scanned pixels, that the fast filters find at every tilt up to 30
// degrees (measured on the sample portraits): 0.72 of the window. A face of the minimum size is
// scaled to it.
constexpr double kFastFaceSpan = 0.72 * kWindowCells * kFastCell;
// The largest scale, for 8-pixel cells (smaller cells scale less, to the same cells): a smaller
// minimum face size is treated as the one this scale finds.
constexpr double kMaxScale = 4;

const StockScanner& stockScanner() {
    static const StockScanner stock = dlib::get_frontal_face_detector();
    return stock;
}

// The stock scanner's filters on a pyramid of another rate and in cells of `cellSize` pixels: the
// same window in cells, padding and weights, scanned at other scales.
template <unsigned int PyramidRate>
Scanner<PyramidRate> retyped(const std::vector<Filter>& filters, unsigned long cellSize) {
    const StockScanner& stock = stockScanner();
    const auto& from = stock.get_scanner();
    typename Scanner<PyramidRate>::image_scanner_type scanner;
    scanner.set_detection_window_size(kWindowCells * cellSize, kWindowCells * cellSize);
    scanner.set_padding(from.get_padding());
    scanner.set_cell_size(cellSize);
    scanner.set_nuclear_norm_regularization_strength(from.get_nuclear_norm_regularization_strength());
    scanner.set_min_pyramid_layer_size(from.get_min_pyramid_layer_width(), from.get_min_pyramid_layer_height());
    scanner.set_max_pyramid_levels(from.get_max_pyramid_levels());
    std::vector<typename StockScanner::feature_vector_type> weights;
    for (const Filter filter : filters) {
        weights.push_back(stock.get_w(filter));
    }
    return Scanner<PyramidRate>(scanner, stock.get_overlap_tester(), weights);
}

template <unsigned int PyramidRate>
class TunedHogFaceDetector final : public HogFaceDetector {
public:
    // `faceSpan`: the size, in scanned pixels, a face of the minimum size is scaled to.
    TunedHogFaceDetector(const std::vector<Filter>& filters, unsigned long cellSize, double faceSpan, double threshold)
        : prototype_(retyped<PyramidRate>(filters, cellSize)),
          window_(static_cast<double>(kWindowCells * cellSize)),
          maxScale_(kMaxScale * static_cast<double>(cellSize) / static_cast<double>(kAccurateCell)),
          faceSpan_(faceSpan),
          threshold_(threshold) {}

    std::vector<CGRect> detect(const CVPixelBuffer& frame, UIImageOrientation orientation,
                               double minFaceSize) override {
        const UIImageOrientationMap map(orientation, frame.width(), frame.height());
        const double minFaceWidth = minFaceSize * static_cast<double>(map.uprightWidth());
        // NaN and sizes too small for the largest scale take the largest scale.
        const double scale = minFaceWidth * maxScale_ > faceSpan_ ? faceSpan_ / minFaceWidth : maxScale_;
        if (static_cast<double>(map.uprightWidth()) * scale < window_ ||
            static_cast<double>(map.uprightHeight()) * scale < window_) {
            return {};  // No face of the minimum size fits.
        }
        const UprightGrayConverter converter(frame, orientation, scale);

        const Borrowed borrowed(*this);
        Workspace& workspace = *borrowed.workspace;
        workspace.gray.set_size(static_cast<long>(converter.height()), static_cast<long>(converter.width()));
        converter.draw(static_cast<std::uint8_t*>(dlib::image_data(workspace.gray)),
                       static_cast<std::size_t>(dlib::width_step(workspace.gray)));
        workspace.scanner(workspace.gray, workspace.found, threshold_);

        std::vector<CGRect> faces;
        faces.reserve(workspace.found.size());
        for (const dlib::rect_detection& found : workspace.found) {
            const dlib::rectangle& box = found.rect;
            faces.push_back(CGRectMake(static_cast<double>(box.left()) / scale, static_cast<double>(box.top()) / scale,
                                       static_cast<double>(box.width()) / scale,
                                       static_cast<double>(box.height()) / scale));
        }
        return faces;
    }

private:
    // What one detection needs for itself: dlib's scanner keeps its feature pyramid between
    // calls, and the gray picture keeps its memory.
    struct Workspace {
        explicit Workspace(const Scanner<PyramidRate>& prototype) : scanner(prototype) {}

        Scanner<PyramidRate> scanner;
        dlib::array2d<unsigned char> gray;
        std::vector<dlib::rect_detection> found;
    };

    // A workspace taken from the idle ones (or a new copy of the prototype) for one call.
    struct Borrowed {
        explicit Borrowed(TunedHogFaceDetector& owner) : owner(owner) {
            {
                const std::lock_guard lock(owner.mutex_);
                if (!owner.idle_.empty()) {
                    workspace = std::move(owner.idle_.back());
                    owner.idle_.pop_back();
                    return;
                }
            }
            workspace = std::make_unique<Workspace>(owner.prototype_);
        }
        ~Borrowed() {
            const std::lock_guard lock(owner.mutex_);
            owner.idle_.push_back(std::move(workspace));
        }
        Borrowed(const Borrowed&) = delete;
        Borrowed& operator=(const Borrowed&) = delete;

        TunedHogFaceDetector& owner;
        std::unique_ptr<Workspace> workspace;
    };

    const Scanner<PyramidRate> prototype_;  // Only copied, never run.
    const double window_;                   // The window's side in scanned pixels.
    const double maxScale_;
    const double faceSpan_;
    const double threshold_;
    std::mutex mutex_;
    std::vector<std::unique_ptr<Workspace>> idle_;
};

}  // namespace

std::shared_ptr<HogFaceDetector> HogFaceDetector::forMode(FaceDetectorPerformanceMode mode) {
    if (mode == FaceDetectorPerformanceMode::accurate) {
        static const auto accurate = std::make_shared<TunedHogFaceDetector<6>>(
            std::vector<Filter>{front, lookingLeft, lookingRight, tiltedLeft, tiltedRight}, kAccurateCell,
            static_cast<double>(kWindowCells * kAccurateCell), 0.0);
        return accurate;
    }
    static const auto fast = std::make_shared<TunedHogFaceDetector<3>>(
        std::vector<Filter>{front, tiltedLeft, tiltedRight}, kFastCell, kFastFaceSpan, -0.45);
    return fast;
}
