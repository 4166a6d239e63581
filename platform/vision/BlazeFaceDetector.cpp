#include "vision/BlazeFaceDetector.h"
#include "vision/ExitGate.h"

#include <opencv2/core.hpp>
#include <opencv2/dnn.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "foundation/Bundle.h"
#include "uikit/UIImageOrientationMap.h"
#include "vision/AreaScaler.h"
#include "vision/FaceDetector.h"

namespace {

constexpr const char* kResourcesFolder = "vision.resources";
constexpr const char* kModelFile = "face_detection_front_128x128_barracuda.onnx";

// The network's input: one kSide x kSide picture of RGB values in [-1, 1], rows top down.
constexpr int kSide = 128;
constexpr int kChannels = 3;
// An anchor's box: centre offset and size in input pixels, then six key points (not used).
constexpr int kBoxValues = 16;

// The network's two heads: a grid of cells, each with anchors; per anchor a score (a logit) and
// a box. Anchor index (y * cells + x) * anchors + a.
struct Head {
    int cells;
    int anchors;
    int count() const { return cells * cells * anchors; }
};
constexpr std::array<Head, 2> kHeads{{{16, 2}, {8, 6}}};
// The outputs in the order the heads read them: scores then boxes of each head.
const std::vector<std::string>& outputNames() {
    static const std::vector<std::string> names{"Identity:0", "Identity_2:0", "Identity_1:0", "Identity_3:0"};
    return names;
}

// A face scores at least this. On the benchmark's sweep the faces of 64 pixels or more scored
// 0.83 and up but for one 200-pixel face tilted 30 degrees (0.71, missed), its face-less crops
// 0.63 at most; face-less pictures elsewhere up to 0.71, cat faces up to 0.59.
constexpr float kMinScore = 0.75F;
constexpr float kLogitLimit = 100;
// Boxes that overlap more than this (intersection over union) are one face.
constexpr double kSameFace = 0.3;
// A face counts when its box is at least this share of the minimum face width.
constexpr double kMinWidthShare = 0.8;

// A box in input pixels, and its score.
struct Candidate {
    float score;
    double left, top, right, bottom;
};

// Where the upright frame lies in the input, in input pixels.
struct Placement {
    int left, top, width, height;
};

double overlap(const Candidate& a, const Candidate& b) {
    const double width = std::min(a.right, b.right) - std::max(a.left, b.left);
    const double height = std::min(a.bottom, b.bottom) - std::max(a.top, b.top);
    if (width <= 0 || height <= 0) {
        return 0;
    }
    const double common = width * height;
    const double areaA = (a.right - a.left) * (a.bottom - a.top);
    const double areaB = (b.right - b.left) * (b.bottom - b.top);
    return common / (areaA + areaB - common);
}

// Weighted non-maximum suppression: highest score first, each box merges with the remaining
// ones that overlap it into their score-weighted mean, with the highest score.
std::vector<Candidate> merged(std::vector<Candidate> candidates) {
    std::sort(candidates.begin(), candidates.end(),
              [](const Candidate& a, const Candidate& b) { return a.score > b.score; });
    std::vector<bool> taken(candidates.size(), false);
    std::vector<Candidate> faces;
    for (std::size_t i = 0; i < candidates.size(); ++i) {
        if (taken[i]) {
            continue;
        }
        Candidate sum{candidates[i].score, 0, 0, 0, 0};
        double weight = 0;
        for (std::size_t j = i; j < candidates.size(); ++j) {
            if (taken[j] || overlap(candidates[i], candidates[j]) <= kSameFace) {
                continue;
            }
            taken[j] = true;
            const Candidate& box = candidates[j];
            sum.left += box.score * box.left;
            sum.top += box.score * box.top;
            sum.right += box.score * box.right;
            sum.bottom += box.score * box.bottom;
            weight += box.score;
        }
        faces.push_back({sum.score, sum.left / weight, sum.top / weight, sum.right / weight, sum.bottom / weight});
    }
    return faces;
}

Error modelError(const std::string& path, const char* fault) {
    return Error(FaceDetector::errorDomain, static_cast<long>(FaceDetector::ErrorCode::modelUnavailable),
                 "The face detector's model file " + path + " is " + fault + ".");
}

}  // namespace

// One network with what a call needs besides: the scaled frame, the input and the outputs.
struct BlazeFaceDetector::Network {
    explicit Network(cv::dnn::Net net) : net(std::move(net)) {}

    // Makes the input: the frame scaled as stored, with area averaging, so that its long side is
    // kSide, then stood upright into the middle of the input; the margin is 0, mid gray.
    Placement place(const CVPixelBuffer& frame, UIImageOrientation orientation) {
        if (!scaler || scaler->fromWidth() != frame.width() || scaler->fromHeight() != frame.height()) {
            const double scale =
                static_cast<double>(kSide) / static_cast<double>(std::max(frame.width(), frame.height()));
            const auto scaledSide = [&](std::size_t side) {
                return std::clamp<std::size_t>(std::lround(static_cast<double>(side) * scale), 1, kSide);
            };
            scaler.emplace(frame.width(), frame.height(), scaledSide(frame.width()), scaledSide(frame.height()));
        }
        const std::size_t values = scaler->width() * scaler->height() * kChannels;
        scaled.resize(values);
        scaler->scale(frame.baseAddress(), frame.bytesPerRow(), scaled.data(), down);
        // From blue, green, red in [0, 255] to red, green, blue in [-1, 1].
        constexpr float kUnit = 1.0F / 127.5F;
        for (std::size_t i = 0; i < values; i += kChannels) {
            const float blue = scaled[i];
            scaled[i] = scaled[i + 2] * kUnit - 1;
            scaled[i + 1] = scaled[i + 1] * kUnit - 1;
            scaled[i + 2] = blue * kUnit - 1;
        }

        const UIImageOrientationMap map(orientation, scaler->width(), scaler->height());
        const auto width = static_cast<int>(map.uprightWidth());
        const auto height = static_cast<int>(map.uprightHeight());
        const Placement placed{(kSide - width) / 2, (kSide - height) / 2, width, height};
        auto* const inputValues = input.ptr<float>();
        std::fill(inputValues, inputValues + kSide * kSide * kChannels, 0.0F);
        constexpr std::size_t kPixelBytes = kChannels * sizeof(float);
        map.toUpright(reinterpret_cast<const std::uint8_t*>(scaled.data()), scaler->width() * kPixelBytes, kPixelBytes,
                      reinterpret_cast<std::uint8_t*>(inputValues + (placed.top * kSide + placed.left) * kChannels),
                      kSide * kPixelBytes);
        return placed;
    }

    void run() {
        net.setInput(input);
        net.forward(outputs, outputNames());
    }

    // The outputs hold a score and a box for every anchor.
    bool wellFormed() const {
        if (outputs.size() != 2 * kHeads.size()) {
            return false;
        }
        for (std::size_t h = 0; h < kHeads.size(); ++h) {
            const cv::Mat& scores = outputs[2 * h];
            const cv::Mat& boxes = outputs[2 * h + 1];
            const auto count = static_cast<std::size_t>(kHeads[h].count());
            if (scores.type() != CV_32F || boxes.type() != CV_32F || !scores.isContinuous() || !boxes.isContinuous() ||
                scores.total() != count || boxes.total() != count * kBoxValues) {
                return false;
            }
        }
        return true;
    }

    // The anchor boxes of the last run that score as faces.
    std::vector<Candidate> candidates() const {
        std::vector<Candidate> result;
        for (std::size_t h = 0; h < kHeads.size(); ++h) {
            const Head& head = kHeads[h];
            const float* scores = outputs[2 * h].ptr<float>();
            const float* boxes = outputs[2 * h + 1].ptr<float>();
            for (int i = 0; i < head.count(); ++i) {
                const float score = 1 / (1 + std::exp(-std::clamp(scores[i], -kLogitLimit, kLogitLimit)));
                if (score < kMinScore) {
                    continue;
                }
                const int cell = i / head.anchors;
                const float* box = boxes + i * kBoxValues;
                const double centreX = (cell % head.cells + 0.5) * kSide / head.cells + box[0];
                const double centreY = (cell / head.cells + 0.5) * kSide / head.cells + box[1];
                result.push_back(
                    {score, centreX - box[2] / 2, centreY - box[3] / 2, centreX + box[2] / 2, centreY + box[3] / 2});
            }
        }
        return result;
    }

    cv::dnn::Net net;
    std::optional<AreaScaler> scaler;  // for the size of the last frame
    std::vector<float> down;           // the scaler's room for a row
    std::vector<float> scaled;         // the frame scaled, as stored: red, green, blue in [-1, 1]
    cv::Mat input{std::vector<int>{1, kSide, kSide, kChannels}, CV_32F};
    std::vector<cv::Mat> outputs;
};

std::string BlazeFaceDetector::bundledModelPath() {
    const auto bundle = bundleForFunction(&BlazeFaceDetector::bundledModelPath);
    const std::filesystem::path folder = bundle ? bundle->bundlePath() : std::string(".");
    return (folder / kResourcesFolder / kModelFile).string();
}

BlazeFaceDetector::BlazeFaceDetector(std::string modelPath) : modelPath_(std::move(modelPath)) {
    // The network is small: threads would cost more than they save, and every caller has its own.
    static const bool oneThread = (cv::setNumThreads(1), true);
    (void)oneThread;
}

BlazeFaceDetector::~BlazeFaceDetector() = default;

std::unique_ptr<BlazeFaceDetector::Network> BlazeFaceDetector::load(std::optional<Error>& error) const {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(modelPath_, ec)) {
        error = modelError(modelPath_, "missing");
        return nullptr;
    }
    // OpenCV sets up its registry of layers lazily, without a lock of its own: one thread
    // at a time reads a network.
    static std::mutex reading;
    const std::lock_guard lock(reading);
    try {
        auto network = std::make_unique<Network>(cv::dnn::readNetFromONNX(modelPath_));
        network->input.setTo(0);
        network->run();
        if (network->wellFormed()) {
            // OpenCV's state for running a network now exists; the gate's exit handler runs
            // before it is destroyed.
            ExitGate::shared().arm();
            return network;
        }
    } catch (const cv::Exception&) {
        // Not an ONNX file, or not a network that takes this input.
    }
    error = modelError(modelPath_, "damaged");
    return nullptr;
}

std::vector<CGRect> BlazeFaceDetector::detect(const CVPixelBuffer& frame, UIImageOrientation orientation,
                                              double minFaceSize, std::optional<Error>& error) {
    // OpenCV's static state goes with the process's exit: a detection still running then must
    // finish first, and none may start after.
    const ExitGate::Pass pass(ExitGate::shared());
    if (!pass) {
        return {};
    }
    const auto network = networks_.borrow([&] { return load(error); });
    if (!network) {
        return {};
    }
    const Placement placed = network->place(frame, orientation);
    network->run();

    // From input pixels to pixels of the upright frame.
    const UIImageOrientationMap upright(orientation, frame.width(), frame.height());
    const double toFrameX = static_cast<double>(upright.uprightWidth()) / placed.width;
    const double toFrameY = static_cast<double>(upright.uprightHeight()) / placed.height;
    const double minWidth = kMinWidthShare * minFaceSize * static_cast<double>(upright.uprightWidth());
    std::vector<CGRect> faces;
    for (const Candidate& face : merged(network->candidates())) {
        const double width = (face.right - face.left) * toFrameX;
        if (width < minWidth) {
            continue;
        }
        faces.push_back(CGRectMake((face.left - placed.left) * toFrameX, (face.top - placed.top) * toFrameY, width,
                                   (face.bottom - face.top) * toFrameY));
    }
    return faces;
}
