/*
 * Copies of a capture frame share one Shared state. A given sample buffer is handed out unchanged.
 * A sensor frame is brought to the frame size in BGRA once, on the first request, and each pixel
 * format is then converted from that and cached. The completion runs from Shared's destructor, so
 * it fires when the last copy is released and reports whether markDelivered was called.
 */
#include "avfoundation/AVCaptureFrame.h"

#include <atomic>
#include <map>
#include <mutex>
#include <utility>

#include "avfoundation/AVCaptureFrameConverter.h"

struct AVCaptureFrame::Shared {
    // A sensor frame: its pixels and the frame size wanted.
    CVPixelBufferRef pixels;
    CMTime time{};
    std::size_t width = 0;
    std::size_t height = 0;
    // A sample buffer handed on as it is.
    std::optional<CMSampleBufferRef> given;

    Completion completion;
    // Atomic so that markDelivered can be called from any output's thread without taking the
    // mutex.
    std::atomic<bool> delivered{false};

    std::mutex mutex;
    bool scaled = false;
    CVPixelBufferRef bgra;  // the pixels at the frame size, once scaled
    std::map<OSType, CMSampleBufferRef> converted;

    // Shared is destroyed exactly once, so the completion runs once; it gets false if no delegate
    // marked the frame.
    ~Shared() {
        if (completion) {
            completion(delivered.load());
        }
    }
};

AVCaptureFrame::AVCaptureFrame(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}

AVCaptureFrame AVCaptureFrame::sensor(CVPixelBufferRef pixels, CMTime time, std::size_t width, std::size_t height,
                                      Completion completion) {
    auto shared = std::make_shared<Shared>();
    shared->pixels = std::move(pixels);
    shared->time = time;
    shared->width = width;
    shared->height = height;
    shared->completion = std::move(completion);
    return AVCaptureFrame(std::move(shared));
}

AVCaptureFrame AVCaptureFrame::sampleBuffer(CMSampleBufferRef buffer, Completion completion) {
    auto shared = std::make_shared<Shared>();
    shared->given = std::move(buffer);
    shared->completion = std::move(completion);
    return AVCaptureFrame(std::move(shared));
}

std::optional<CMSampleBufferRef> AVCaptureFrame::sampleBufferFor(OSType pixelFormat) const {
    Shared& s = *shared_;
    // `given` is set only at construction, so it is read without the lock and returned for any
    // pixel format.
    if (s.given) {
        return s.given;
    }
    std::lock_guard lock(s.mutex);
    // A repeated request for a format returns the same cached sample buffer.
    if (auto found = s.converted.find(pixelFormat); found != s.converted.end()) {
        return found->second;
    }
    // The flag is set before the attempt, so a failed scale is not retried. `bgra` then stays
    // empty and every later format fails in convert.
    if (!s.scaled) {
        s.scaled = true;
        // The sensor pixels are reused only when they are readable BGRA at exactly the frame size.
        // A 640x480 BGRA buffer for a 640x480 frame is reused, but the same size in ARGB still
        // goes through scaleToFill.
        const bool fits = s.pixels && s.pixels->pixelFormat() == kCVPixelFormatType_32BGRA &&
                          s.pixels->width() == s.width && s.pixels->height() == s.height &&
                          AVCaptureFrameConverter::canRead(AVCaptureFrameConverter::pixelsOf(*s.pixels));
        if (fits) {
            s.bgra = s.pixels;
        } else if (s.pixels) {
            s.bgra = AVCaptureFrameConverter::scaleToFill(AVCaptureFrameConverter::pixelsOf(*s.pixels), s.width,
                                                          s.height);
        }
    }
    auto image = AVCaptureFrameConverter::convert(s.bgra, pixelFormat);
    if (!image) {
        // Failures are not cached, so a later request for this format calls convert again.
        return std::nullopt;
    }
    // The buffer carries the sensor frame's timestamp.
    auto buffer = CMSampleBuffer::create(std::move(image), s.time);
    s.converted.emplace(pixelFormat, buffer);
    return buffer;
}

void AVCaptureFrame::markDelivered() const { shared_->delivered.store(true); }
