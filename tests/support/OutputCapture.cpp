/*
 * Builds OutputCapture on googletest's internal capture of stdout or stderr. The constructor
 * starts it, the first text() ends it and keeps the result, and the destructor calls text() so a
 * capture still running is stopped.
 */
#include "support/OutputCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

namespace {

std::FILE* fileOf(OutputCapture::Stream stream) {
    return stream == OutputCapture::Stream::standardOutput ? stdout : stderr;
}

}  // namespace

OutputCapture::OutputCapture(Stream stream) : stream_(stream) {
    // Flushing first keeps text buffered before construction out of the capture.
    std::fflush(fileOf(stream_));
    if (stream_ == Stream::standardOutput) {
        testing::internal::CaptureStdout();
    } else {
        testing::internal::CaptureStderr();
    }
}

OutputCapture::~OutputCapture() { text(); }

const std::string& OutputCapture::text() {
    if (capturing_) {
        // Flushing again brings text still held in the stdio buffer into the capture.
        std::fflush(fileOf(stream_));
        text_ = stream_ == Stream::standardOutput ? testing::internal::GetCapturedStdout()
                                                  : testing::internal::GetCapturedStderr();
        capturing_ = false;
    }
    return text_;
}

std::vector<std::string> OutputCapture::lines() {
    std::vector<std::string> result;
    std::istringstream stream(text());
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}
