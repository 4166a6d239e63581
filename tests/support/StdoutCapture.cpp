/*
 * Captures standard output with googletest's internal capture from construction until the first
 * text(), which keeps the result for later calls; the destructor ends an unfinished capture
 * through text().
 */
#include "support/StdoutCapture.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

StdoutCapture::StdoutCapture() {
    std::fflush(stdout);
    testing::internal::CaptureStdout();
}

StdoutCapture::~StdoutCapture() { text(); }

const std::string& StdoutCapture::text() {
    if (capturing_) {
        std::fflush(stdout);
        text_ = testing::internal::GetCapturedStdout();
        capturing_ = false;
    }
    return text_;
}

std::vector<std::string> StdoutCapture::lines() {
    std::vector<std::string> result;
    std::istringstream stream(text());
    for (std::string line; std::getline(stream, line);) {
        result.push_back(line);
    }
    return result;
}
