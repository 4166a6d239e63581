/*
 * Tests the face detector's options value, the cache that hands out one shared detector per
 * distinct options value, the image wrapper around a sample buffer, and detection itself.
 * Detection tests run off the main thread through the SampleFrames helpers, inject failures
 * through SimulatedFaceDetection, and reset it to success in TearDown so that a failing test
 * leaves later tests unaffected. The damaged-model cases write a bad model file into a temporary
 * folder and expect a modelUnavailable error that names the file. They then write the bundled
 * model back and expect the same scanner to succeed, which requires the scanner to read the file
 * again on each call.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <latch>
#include <thread>
#include <vector>

#include "SampleFrames.h"
#include "media/MediaFixtures.h"
#include "simulator/SimulatedFaceDetection.h"
#include "vision/BlazeFaceDetector.h"
#include "vision/FaceDetector.h"

namespace {

using Image = UIImageOrientation;

// Options equal to a fresh value except for minFaceSize. Used with NAN to check that equality and
// hashing treat two NaN sizes as the same.
FaceDetectorOptions withMinFaceSize(CGFloat size) {
    FaceDetectorOptions options;
    options.minFaceSize = size;
    return options;
}

// Each of these differs from a fresh options value in one member.
std::vector<FaceDetectorOptions> variations() {
    // Six values, one per option member, so that each member's part in equality and hashing is
    // checked on its own. A new member is covered only once it has a case here.
    std::vector<FaceDetectorOptions> result(6);
    result[0].landmarkMode = FaceDetectorLandmarkMode::all;
    result[1].contourMode = FaceDetectorContourMode::all;
    result[2].classificationMode = FaceDetectorClassificationMode::all;
    result[3].performanceMode = FaceDetectorPerformanceMode::accurate;
    result[4].minFaceSize = 0.2;
    result[5].isTrackingEnabled = true;
    return result;
}

TEST(FaceDetectorOptions, AFreshValueHoldsTheDefaults) {
    const FaceDetectorOptions options;
    EXPECT_EQ(options.landmarkMode, FaceDetectorLandmarkMode::none);
    EXPECT_EQ(options.contourMode, FaceDetectorContourMode::none);
    EXPECT_EQ(options.classificationMode, FaceDetectorClassificationMode::none);
    EXPECT_EQ(options.performanceMode, FaceDetectorPerformanceMode::fast);
    EXPECT_EQ(options.minFaceSize, 0.1);
    EXPECT_FALSE(options.isTrackingEnabled);
}

TEST(FaceDetectorOptions, CompareAndHashByValue) {
    const std::hash<FaceDetectorOptions> hash;
    const auto all = variations();
    for (std::size_t i = 0; i < all.size(); ++i) {
        // Each variation must differ from the defaults and from every other variation, while a
        // copy must equal and hash like its source.
        EXPECT_NE(all[i], FaceDetectorOptions{}) << i;
        const FaceDetectorOptions copy = all[i];
        EXPECT_EQ(copy, all[i]) << i;
        EXPECT_EQ(hash(copy), hash(all[i])) << i;
        for (std::size_t j = i + 1; j < all.size(); ++j) {
            EXPECT_NE(all[i], all[j]) << i << " " << j;
        }
    }
    // A NaN double never equals itself, so these pass only if the options compare and hash
    // minFaceSize in a way that makes two NaN sizes alike.
    EXPECT_EQ(withMinFaceSize(NAN), withMinFaceSize(NAN));
    EXPECT_EQ(hash(withMinFaceSize(NAN)), hash(withMinFaceSize(NAN)));
}

TEST(FaceDetectorCache, EqualOptionsGiveTheSameDetectorAndDifferentOnesAnother) {
    const auto fresh = FaceDetector::faceDetectorWithOptions(FaceDetectorOptions{});
    ASSERT_TRUE(fresh);
    // A second request with equal options must return the very same shared pointer, not a new
    // detector that merely compares equal.
    EXPECT_EQ(FaceDetector::faceDetectorWithOptions(FaceDetectorOptions{}), fresh);
    EXPECT_EQ(fresh->options(), FaceDetectorOptions{});

    // Every detector handed out so far, defaults included; each new variation's detector must
    // differ from all of them.
    std::vector<std::shared_ptr<FaceDetector>> others{fresh};
    for (const auto& options : variations()) {
        const auto detector = FaceDetector::faceDetectorWithOptions(options);
        ASSERT_TRUE(detector);
        EXPECT_EQ(detector->options(), options);
        EXPECT_EQ(FaceDetector::faceDetectorWithOptions(options), detector);
        for (const auto& other : others) {
            EXPECT_NE(detector, other);
        }
        others.push_back(detector);
    }
    // NaN options must land on one cache entry as well, which needs the cache's key comparison to
    // treat NaN sizes as equal.
    EXPECT_EQ(FaceDetector::faceDetectorWithOptions(withMinFaceSize(NAN)),
              FaceDetector::faceDetectorWithOptions(withMinFaceSize(NAN)));
}

// std::nullopt stands for absent options; the factory answers with an empty pointer.
TEST(FaceDetectorCache, RefusesAbsentOptions) { EXPECT_FALSE(FaceDetector::faceDetectorWithOptions(std::nullopt)); }

TEST(FaceDetectorCache, ConcurrentFirstRequestsBuildOneDetector) {
    // Options no other test asks for, so that these requests are the first.
    FaceDetectorOptions options = withMinFaceSize(0.4321);
    options.performanceMode = FaceDetectorPerformanceMode::accurate;
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<FaceDetector>> detectors(kThreads);
    // The latch releases all eight threads together once each has arrived, so their first requests
    // overlap as far as possible.
    std::latch start(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            detectors[i] = FaceDetector::faceDetectorWithOptions(options);
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    // Every thread must have received the same object: one detector built, not one per racing
    // thread.
    ASSERT_TRUE(detectors[0]);
    for (const auto& detector : detectors) {
        EXPECT_EQ(detector, detectors[0]);
    }
}

TEST(DetectorImage, RefusesAnAbsentOrInvalidBufferAndOneWithoutAnImage) {
    // Three refusals: no buffer at all, a buffer created invalid, and a valid buffer with no pixel
    // buffer inside.
    EXPECT_FALSE(DetectorImage::imageWithSampleBuffer(nullptr));
    EXPECT_FALSE(DetectorImage::imageWithSampleBuffer(CMSampleBuffer::createInvalid()));
    EXPECT_FALSE(DetectorImage::imageWithSampleBuffer(CMSampleBuffer::create(nullptr)));
}

TEST(DetectorImage, HoldsItsBufferAndAnOrientationThatStartsUp) {
    const auto buffer = CMSampleBuffer::create(CVPixelBuffer::create(4, 3, kCVPixelFormatType_32BGRA));
    const auto image = DetectorImage::imageWithSampleBuffer(buffer);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->sampleBuffer(), buffer);
    // The orientation starts as up and can be set afterwards, which the detection tests rely on.
    EXPECT_EQ(image->orientation(), Image::up);
    image->setOrientation(Image::leftMirrored);
    EXPECT_EQ(image->orientation(), Image::leftMirrored);
}

// A fast-mode detector for large faces and a portrait whose face is large enough for it.
class Detection : public testing::Test {
protected:
    void TearDown() override { SimulatedFaceDetection::succeed(); }

    static std::shared_ptr<DetectorImage> portrait() {
        const auto image = DetectorImage::imageWithSampleBuffer(
            SampleFrames::frame(SampleFrames::picture(SampleFrames::graceHopper.file), Image::up));
        EXPECT_TRUE(image);
        return image;
    }

    // Comes from the cache, so every test of this fixture gets the same detector object.
    const std::shared_ptr<FaceDetector> detector_ = FaceDetector::faceDetectorWithOptions(withMinFaceSize(0.3));
};

TEST_F(Detection, RefusesTheMainThreadAndDetectsNothing) {
    const auto image = portrait();
    std::optional<Error> error;
    // This call runs on the test's own thread, which is the main thread, so the detector refuses
    // it and sets the error.
    const auto faces = detector_->results(*image, error);
    EXPECT_TRUE(faces.empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), FaceDetector::errorDomain);
    EXPECT_EQ(error->code(), static_cast<long>(FaceDetector::ErrorCode::mainThread));
    EXPECT_FALSE(error->localizedDescription().empty());

    // The same image off the main thread holds a face, and success clears the error.
    std::thread worker([&] {
        const auto found = detector_->results(*image, error);
        EXPECT_FALSE(found.empty());
    });
    worker.join();
    EXPECT_FALSE(error);
}

TEST_F(Detection, AnInjectedFailureReportsItsDescriptionUntilDetectionSucceedsAgain) {
    const auto image = portrait();
    // Every detection fails with this description until succeed() is called.
    SimulatedFaceDetection::failWith("The detector's model could not be loaded");
    auto detection = SampleFrames::detectOffMainThread(*detector_, *image);
    EXPECT_TRUE(detection.faces.empty());
    ASSERT_TRUE(detection.error);
    EXPECT_EQ(detection.error->localizedDescription(), "The detector's model could not be loaded");
    // The code is detectionFailed, distinct from the modelUnavailable code that a damaged model
    // file gives.
    EXPECT_EQ(detection.error->code(), static_cast<long>(FaceDetector::ErrorCode::detectionFailed));

    SimulatedFaceDetection::succeed();
    detection = SampleFrames::detectOffMainThread(*detector_, *image);
    EXPECT_FALSE(detection.error);
    EXPECT_FALSE(detection.faces.empty());
}

TEST_F(Detection, PixelsItCannotReadAreAnError) {
    // Two pixel formats other than 32BGRA, a zero-sized BGRA buffer, and a BGRA buffer built with
    // a further argument of 100. Each must give an unreadableImage error, not an empty result
    // without an error.
    const CVPixelBufferRef unreadable[] = {
        CVPixelBuffer::create(480, 360, kCVPixelFormatType_32ARGB),
        CVPixelBuffer::create(480, 360, kCVPixelFormatType_OneComponent8),
        CVPixelBuffer::create(0, 0, kCVPixelFormatType_32BGRA),
        CVPixelBuffer::create(480, 360, kCVPixelFormatType_32BGRA, 100),
    };
    for (const auto& pixels : unreadable) {
        const auto detection = SampleFrames::detectOffMainThread(*detector_, CMSampleBuffer::create(pixels), Image::up);
        EXPECT_TRUE(detection.faces.empty());
        ASSERT_TRUE(detection.error);
        EXPECT_EQ(detection.error->code(), static_cast<long>(FaceDetector::ErrorCode::unreadableImage));
    }
}

TEST_F(Detection, AFrameTooSmallForAnyFaceHoldsNone) {
    const auto detection = SampleFrames::detectOffMainThread(
        *detector_, CMSampleBuffer::create(CVPixelBuffer::create(8, 6, kCVPixelFormatType_32BGRA)), Image::right);
    // The 8x6 frame is readable, so no error is expected; it simply holds no face.
    EXPECT_FALSE(detection.error);
    EXPECT_TRUE(detection.faces.empty());
}

// Two camera screens detect at once, each on its own queue: each call runs a network of its own
// (one shared by both would mix their pictures up).
TEST_F(Detection, RunsOnSeveralThreadsAtOnce) {
    // One frame shared by both threads, while each thread wraps it in a DetectorImage of its own.
    const auto frame = SampleFrames::frame(SampleFrames::picture(SampleFrames::graceHopper.file), Image::leftMirrored);
    constexpr int kThreads = 2;
    constexpr int kFramesEach = 4;
    std::latch start(kThreads);
    std::vector<int> found(kThreads, 0);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            const auto image = DetectorImage::imageWithSampleBuffer(frame);
            image->setOrientation(Image::leftMirrored);
            start.arrive_and_wait();
            for (int n = 0; n < kFramesEach; ++n) {
                std::optional<Error> error;
                // A frame counts only when faces were found and no error was set; each thread must
                // count all kFramesEach frames.
                found[i] += detector_->results(*image, error).empty() || error ? 0 : 1;
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(found, std::vector<int>(kThreads, kFramesEach));
}

// How the model file is damaged; missing writes no file at all.
enum class ModelFile { missing, empty, notAModel, truncated };

struct ModelCase {
    const char* name;
    ModelFile file;
    const char* fault;  // as the error's text says it
};

class DamagedModel : public testing::TestWithParam<ModelCase> {
protected:
    // The bundled model's bytes. A path that can't be opened gives an empty vector, which the size
    // check in the test catches.
    static std::vector<std::uint8_t> bundledModel() {
        std::ifstream in(BlazeFaceDetector::bundledModelPath(), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }

    // Holds the model.onnx file that the scanner is pointed at.
    media_fixtures::TemporaryFolder folder_;
};

// Fast mode's model file missing or damaged: detection fails with an error that names the file,
// and reads the file again on the next call, so that putting it right is enough.
TEST_P(DamagedModel, IsAnErrorNamingTheFileUntilTheFileIsPutRight) {
    const ModelCase& c = GetParam();
    const std::vector<std::uint8_t> model = bundledModel();
    // Fails early when the bundled model can't be read, and makes sure the truncated case writes a
    // nonempty half.
    ASSERT_GT(model.size(), 1000u) << BlazeFaceDetector::bundledModelPath();
    const std::string path = (folder_.path() / "model.onnx").string();
    switch (c.file) {
        case ModelFile::missing:
            break;
        case ModelFile::empty:
            folder_.write("model.onnx", {});
            break;
        case ModelFile::notAModel:
            folder_.write("model.onnx", std::vector<std::uint8_t>(4096, 'x'));
            break;
        case ModelFile::truncated:
            folder_.write("model.onnx", std::vector<std::uint8_t>(model.begin(), model.begin() + model.size() / 2));
            break;
    }
    const auto frame = SampleFrames::frame(SampleFrames::picture(SampleFrames::graceHopper.file), Image::up);
    const CVPixelBuffer& pixels = *CMSampleBufferGetImageBuffer(frame);
    // The scanner is built while the file is damaged, and the same scanner must succeed once the
    // file is restored.
    BlazeFaceDetector scanner(path);

    std::optional<Error> error;
    EXPECT_TRUE(scanner.detect(pixels, Image::up, 0.1, error).empty());
    ASSERT_TRUE(error);
    EXPECT_EQ(error->domain(), FaceDetector::errorDomain);
    EXPECT_EQ(error->code(), static_cast<long>(FaceDetector::ErrorCode::modelUnavailable));
    // For the missing case this reads "The face detector's model file <path> is missing."
    EXPECT_EQ(error->localizedDescription(), "The face detector's model file " + path + " is " + c.fault + ".");

    // Writes the whole bundled model over the damaged file, or creates the file in the missing
    // case.
    folder_.write("model.onnx", model);
    error.reset();
    EXPECT_FALSE(scanner.detect(pixels, Image::up, 0.1, error).empty());
    EXPECT_FALSE(error);
}

// Each instance is named after its case's name field, such as Missing.
INSTANTIATE_TEST_SUITE_P(ModelFiles, DamagedModel,
                         testing::Values(ModelCase{"Missing", ModelFile::missing, "missing"},
                                         ModelCase{"Empty", ModelFile::empty, "damaged"},
                                         ModelCase{"NotAModel", ModelFile::notAModel, "damaged"},
                                         ModelCase{"Truncated", ModelFile::truncated, "damaged"}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
