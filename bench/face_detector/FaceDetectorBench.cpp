// Per-frame face detection on 480x360 camera frames: the platform's detector in fast and
// accurate mode and, when OpenCV is there, its LBP and Haar frontal-face cascades (on the upright
// gray frame, minimum size a tenth of its width), each on frames with a face and frames without
// one, held landscape (the frame shown up) and portrait (shown left-mirrored, as the front camera
// delivers it to the camera screen). Each case reports the median time of a frame (median_ms).
// The portrait face case of each detector also reports, measured once before it, the detector's
// quality on a sweep of the sample portraits, their faces 40 pixels wide up to the frame's
// shorter side and tilted up to 30 degrees either way, in both orientations: recall (faces of
// 64 pixels or more), recall_48_56 and recall_40_44 (the smaller ones), and false_positives, the
// frames with a face among noface_frames crops of the sample scenes. Missed faces of 64 pixels
// or more are counted on standard error, the first few named.
// Run it on one core: taskset -c 2 bench_face_detector
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "coremedia/CMSampleBuffer.h"
#include "simulator/SensorFrames.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageOrientationMap.h"
#include "vision/DetectorImage.h"
#include "vision/FaceDetector.h"

#if defined(QUOREL_OPENCV_DATA)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/objdetect.hpp>
#endif

namespace {

constexpr std::size_t kWidth = 480;
constexpr std::size_t kHeight = 360;
// The sweep's faces: recall counts these and wider; the narrower ones have counters of their own.
constexpr double kRecallWidth = 64;
constexpr double kSmallWidth = 48;
// How many missed faces a detector's line on standard error names.
constexpr int kMissedListed = 8;

// The two ways of holding the device: the orientation that shows the front camera's frames
// upright (landscape: as stored; portrait: the upright frame is 360 wide).
struct Holding {
    const char* name;
    UIImageOrientation orientation;
};
constexpr Holding kLandscape{"landscape", UIImageOrientation::up};
constexpr Holding kPortrait{"portrait", UIImageOrientation::leftMirrored};

// A sample portrait and its face (the frame dlib's stock detector draws), in picture pixels.
struct Portrait {
    const char* file;
    double faceX, faceY, faceWidth;
};
const Portrait kPortraits[] = {{"astronaut.jpg", 221, 121, 90}, {"grace_hopper.jpg", 274, 233, 186}};
const char* const kScenes[] = {"coffee.jpg", "rocket.jpg", "chelsea.jpg"};

CGImageRef picture(const std::string& file) {
    const auto image = UIImage::imageWithContentsOfFile(std::string(QUOREL_SAMPLES_DIR) + "/" + file);
    if (!image) {
        std::fprintf(stderr, "cannot read %s\n", file.c_str());
        std::exit(1);
    }
    return image->CGImage();
}

// The camera's frame for a holding that shows, upright, the picture scaled by `scale` and turned
// by `degrees` about its point (cx, cy), which lands in the upright frame's centre; gray where
// the picture ends.
CVPixelBufferRef render(const CGImage& picture, double cx, double cy, double scale, double degrees,
                        const Holding& holding) {
    const UIImageOrientationMap map(holding.orientation, kWidth, kHeight);
    const std::size_t width = map.uprightWidth();
    const std::size_t height = map.uprightHeight();
    auto upright = CVPixelBuffer::create(width, height, kCVPixelFormatType_32BGRA);
    const double turn = degrees * M_PI / 180;
    const double cosine = std::cos(turn) / scale;
    const double sine = std::sin(turn) / scale;
    for (std::size_t y = 0; y < height; ++y) {
        std::uint8_t* out = upright->baseAddress() + y * upright->bytesPerRow();
        for (std::size_t x = 0; x < width; ++x, out += 4) {
            const double dx = static_cast<double>(x) - static_cast<double>(width) / 2;
            const double dy = static_cast<double>(y) - static_cast<double>(height) / 2;
            const double sx = cx + cosine * dx + sine * dy;
            const double sy = cy - sine * dx + cosine * dy;
            const auto ix = static_cast<long>(std::floor(sx));
            const auto iy = static_cast<long>(std::floor(sy));
            out[3] = 255;
            if (ix < 0 || iy < 0 || ix + 1 >= static_cast<long>(picture.width()) ||
                iy + 1 >= static_cast<long>(picture.height())) {
                out[0] = out[1] = out[2] = 128;
                continue;
            }
            const double fx = sx - static_cast<double>(ix);
            const double fy = sy - static_cast<double>(iy);
            const std::uint8_t* p = picture.bytes() + iy * static_cast<long>(picture.bytesPerRow()) + ix * 4;
            const std::uint8_t* q = p + picture.bytesPerRow();
            for (int c = 0; c < 3; ++c) {
                const double top = p[c] * (1 - fx) + p[4 + c] * fx;
                const double bottom = q[c] * (1 - fx) + q[4 + c] * fx;
                out[c] = static_cast<std::uint8_t>(std::lround(top * (1 - fy) + bottom * fy));
            }
        }
    }
    auto frame = CVPixelBuffer::create(kWidth, kHeight, kCVPixelFormatType_32BGRA);
    map.fromUpright(upright->baseAddress(), upright->bytesPerRow(), 4, frame->baseAddress(), frame->bytesPerRow());
    return frame;
}

struct SweepFrame {
    CVPixelBufferRef pixels;
    const Holding* holding;
    double faceWidth;  // the face stands in the upright frame's centre
    double tilt;
};

// The recall sweep: every portrait at every face width and tilt, held both ways; the widths end
// with close-ups, 0.8 to 1.0 of the frame's shorter side.
const std::vector<SweepFrame>& sweepFaces() {
    static const std::vector<SweepFrame> frames = [] {
        std::vector<CGImageRef> images;
        for (const Portrait& portrait : kPortraits) {
            images.push_back(picture(portrait.file));
        }
        std::vector<SweepFrame> result;
        for (const Holding* holding : {&kLandscape, &kPortrait}) {
            for (std::size_t p = 0; p < std::size(kPortraits); ++p) {
                const Portrait& portrait = kPortraits[p];
                const CGImage& image = *images[p];
                for (const double width : {40, 44, 48, 56, 64, 80, 100, 125, 150, 200, 250, 288, 300, 324, 360}) {
                    for (const double tilt : {-30, -20, -10, 0, 10, 20, 30}) {
                        result.push_back(
                            {render(image, portrait.faceX, portrait.faceY, width / portrait.faceWidth, tilt, *holding),
                             holding, width, tilt});
                    }
                }
            }
        }
        return result;
    }();
    return frames;
}

struct SceneFrame {
    CVPixelBufferRef pixels;
    const Holding* holding;
};

// Crops of the scenes, held both ways.
const std::vector<SceneFrame>& sweepScenes() {
    static const std::vector<SceneFrame> frames = [] {
        std::vector<CGImageRef> images;
        for (const char* file : kScenes) {
            images.push_back(picture(file));
        }
        std::vector<SceneFrame> result;
        for (const Holding* holding : {&kLandscape, &kPortrait}) {
            const UIImageOrientationMap map(holding->orientation, kWidth, kHeight);
            const auto uprightWidth = static_cast<double>(map.uprightWidth());
            const auto uprightHeight = static_cast<double>(map.uprightHeight());
            for (const CGImageRef& image : images) {
                const double width = static_cast<double>(image->width());
                const double height = static_cast<double>(image->height());
                const double fill = std::max(uprightWidth / width, uprightHeight / height);
                for (const double zoom : {1.0, 1.25, 1.5}) {
                    // Left, middle and right of what the zoom leaves.
                    const double margin = (width - uprightWidth / (fill * zoom)) / 2;
                    for (const double shift : {-1.0, 0.0, 1.0}) {
                        result.push_back(
                            {render(*image, width / 2 + shift * margin, height / 2, fill * zoom, 0, *holding),
                             holding});
                    }
                }
            }
        }
        return result;
    }();
    return frames;
}

// Frames as the camera delivers them, for the timed cases.
std::vector<CVPixelBufferRef> cameraFrames(bool withFace, UIImageOrientation orientation) {
    std::vector<CVPixelBufferRef> frames;
    if (withFace) {
        for (const Portrait& portrait : kPortraits) {
            frames.push_back(SensorFrames::fromPicture(picture(portrait.file), orientation, kWidth, kHeight));
        }
    } else {
        for (const char* scene : kScenes) {
            frames.push_back(SensorFrames::fromPicture(picture(scene), orientation, kWidth, kHeight));
        }
    }
    return frames;
}

// A detector under test: the face frames it finds in a frame shown with an orientation, in
// pixels of the upright frame.
using Detector = std::function<std::vector<CGRect>(const CVPixelBufferRef&, UIImageOrientation)>;

// As the camera screen calls it on every frame: options, the cached detector, an image.
Detector quorel(FaceDetectorPerformanceMode mode) {
    return [mode](const CVPixelBufferRef& pixels, UIImageOrientation orientation) {
        FaceDetectorOptions options;
        options.contourMode = FaceDetectorContourMode::all;
        options.performanceMode = mode;
        const auto detector = FaceDetector::faceDetectorWithOptions(options);
        const auto image = DetectorImage::imageWithSampleBuffer(CMSampleBuffer::create(pixels));
        image->setOrientation(orientation);
        std::optional<Error> error;
        std::vector<CGRect> frames;
        for (const Face& face : detector->results(*image, error)) {
            frames.push_back(face.frame());
        }
        if (error) {
            std::fprintf(stderr, "detection failed: %s\n", error->localizedDescription().c_str());
            std::exit(1);
        }
        return frames;
    };
}

#if defined(QUOREL_OPENCV_DATA)
// A cascade on the upright gray frame, at OpenCV's usual settings and a minimum size of a tenth
// of the upright width, Quorel's default.
Detector cascade(const std::string& file) {
    auto classifier = std::make_shared<cv::CascadeClassifier>(std::string(QUOREL_OPENCV_DATA) + "/" + file);
    if (classifier->empty()) {
        std::fprintf(stderr, "cannot load %s\n", file.c_str());
        std::exit(1);
    }
    return [classifier](const CVPixelBufferRef& pixels, UIImageOrientation orientation) {
        const cv::Mat bgra(static_cast<int>(pixels->height()), static_cast<int>(pixels->width()), CV_8UC4,
                           pixels->baseAddress(), pixels->bytesPerRow());
        cv::Mat gray;
        cv::cvtColor(bgra, gray, cv::COLOR_BGRA2GRAY);
        const UIImageOrientationMap map(orientation, pixels->width(), pixels->height());
        cv::Mat upright(static_cast<int>(map.uprightHeight()), static_cast<int>(map.uprightWidth()), CV_8UC1);
        map.toUpright(gray.data, gray.step, 1, upright.data, upright.step);
        const int minFace = upright.cols / 10;
        std::vector<cv::Rect> found;
        classifier->detectMultiScale(upright, found, 1.1, 3, 0, cv::Size(minFace, minFace));
        std::vector<CGRect> frames;
        for (const cv::Rect& r : found) {
            frames.push_back(CGRectMake(r.x, r.y, r.width, r.height));
        }
        return frames;
    };
}
#endif

bool foundInCentre(const std::vector<CGRect>& faces, double faceWidth, const Holding& holding) {
    const UIImageOrientationMap map(holding.orientation, kWidth, kHeight);
    const double centreX = static_cast<double>(map.uprightWidth()) / 2;
    const double centreY = static_cast<double>(map.uprightHeight()) / 2;
    return std::any_of(faces.begin(), faces.end(), [&](const CGRect& face) {
        return std::abs(CGRectGetMinX(face) + CGRectGetWidth(face) / 2 - centreX) < faceWidth / 2 &&
               std::abs(CGRectGetMinY(face) + CGRectGetHeight(face) / 2 - centreY) < faceWidth / 2;
    });
}

struct Quality {
    double recall = 0;       // faces of kRecallWidth or more found
    double recallSmall = 0;  // faces from kSmallWidth up to kRecallWidth found
    double recallTiny = 0;   // the narrower faces found
    double falsePositives = 0;
};

const Quality& qualityOf(const std::string& name, const Detector& detect) {
    static std::map<std::string, Quality> measured;
    if (auto it = measured.find(name); it != measured.end()) {
        return it->second;
    }
    Quality quality;
    int counts[3] = {0, 0, 0};
    std::string missed;  // the first few
    int missedCount = 0;
    for (const SweepFrame& frame : sweepFaces()) {
        const bool found =
            foundInCentre(detect(frame.pixels, frame.holding->orientation), frame.faceWidth, *frame.holding);
        const int group = frame.faceWidth >= kRecallWidth ? 0 : frame.faceWidth >= kSmallWidth ? 1 : 2;
        counts[group] += 1;
        (group == 0 ? quality.recall : group == 1 ? quality.recallSmall : quality.recallTiny) += found ? 1 : 0;
        if (!found && group == 0 && ++missedCount <= kMissedListed) {
            char line[64];
            std::snprintf(line, sizeof line, " %s/%.0fpx/%.0fdeg", frame.holding->name, frame.faceWidth, frame.tilt);
            missed += line;
        }
    }
    quality.recall /= counts[0];
    quality.recallSmall /= counts[1];
    quality.recallTiny /= counts[2];
    for (const SceneFrame& frame : sweepScenes()) {
        quality.falsePositives += detect(frame.pixels, frame.holding->orientation).empty() ? 0 : 1;
    }
    if (missedCount > 0) {
        std::fprintf(stderr, "%s missed %d:%s%s\n", name.c_str(), missedCount, missed.c_str(),
                     missedCount > kMissedListed ? " ..." : "");
    }
    return measured[name] = quality;
}

void timeDetector(benchmark::State& state, const std::string& detectorName, const Detector& detect, bool withFace,
                  const Holding& holding) {
    const auto frames = cameraFrames(withFace, holding.orientation);
    detect(frames[0], holding.orientation);  // Builds what the detector builds once.
    std::vector<double> milliseconds;
    int framesWithFaces = 0;
    std::size_t next = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto faces = detect(frames[next], holding.orientation);
        milliseconds.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        benchmark::DoNotOptimize(faces.data());
        framesWithFaces += faces.empty() ? 0 : 1;
        next = (next + 1) % frames.size();
    }
    std::nth_element(milliseconds.begin(), milliseconds.begin() + milliseconds.size() / 2, milliseconds.end());
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["with_face"] = static_cast<double>(framesWithFaces) / static_cast<double>(state.iterations());
    if (withFace && &holding == &kPortrait) {
        const Quality& quality = qualityOf(detectorName, detect);
        state.counters["recall"] = quality.recall;
        state.counters["recall_48_56"] = quality.recallSmall;
        state.counters["recall_40_44"] = quality.recallTiny;
        state.counters["false_positives"] = quality.falsePositives;
        state.counters["noface_frames"] = static_cast<double>(sweepScenes().size());
    }
}

void registerCases(const std::string& name, const Detector& detect) {
    for (const bool withFace : {true, false}) {
        for (const Holding* holding : {&kLandscape, &kPortrait}) {
            const std::string caseName = name + "/" + (withFace ? "face" : "noface") + "/" + holding->name;
            benchmark::RegisterBenchmark(caseName.c_str(), [=](benchmark::State& state) {
                timeDetector(state, name, detect, withFace, *holding);
            })->Unit(benchmark::kMillisecond)->MinTime(2);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    registerCases("Quorel/fast", quorel(FaceDetectorPerformanceMode::fast));
    registerCases("Quorel/accurate", quorel(FaceDetectorPerformanceMode::accurate));
#if defined(QUOREL_OPENCV_DATA)
    cv::setNumThreads(1);
    registerCases("LBP", cascade("lbpcascades/lbpcascade_frontalface_improved.xml"));
    registerCases("Haar", cascade("haarcascades/haarcascade_frontalface_default.xml"));
#endif
    // The detector refuses the main thread, as on a device: the cases run on a thread of their own.
    std::thread runner([] { benchmark::RunSpecifiedBenchmarks(); });
    runner.join();
    benchmark::Shutdown();
    return 0;
}
