#include "QuietOutput.h"

#include <array>
#include <cstdio>
#include <utility>

namespace {

// What the framework writes about one frame: a face-less frame, one it cannot read, a failed
// detection.
constexpr std::array<std::string_view, 3> kPerFramePrefixes{
    "On-Device face detector returned no results.",
    "Failed to get image buffer from sample buffer.",
    "Failed to detect faces with error: ",
};

// Every other line goes to standard output as print() writes it there: in one piece, flushed.
void writeUnlessPerFrame(std::string_view line) {
    if (QuietOutput::isPerFrameLine(line)) {
        return;
    }
    writeLine(stdout, line);
}

}  // namespace

bool QuietOutput::isPerFrameLine(std::string_view line) {
    for (const auto prefix : kPerFramePrefixes) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

QuietOutput::QuietOutput() : previous_(setPrintSink(writeUnlessPerFrame)) {}

QuietOutput::~QuietOutput() { setPrintSink(std::move(previous_)); }
