#include "QuietOutput.h"

#include <unistd.h>

#include <array>
#include <cstdio>
#include <string_view>

namespace {

// What the framework writes about one frame: a face-less frame, one it cannot read, a failed
// detection.
constexpr std::array<std::string_view, 3> kPerFramePrefixes{
    "On-Device face detector returned no results.",
    "Failed to get image buffer from sample buffer.",
    "Failed to detect faces with error: ",
};

void writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const auto written = ::write(fd, text.data(), text.size());
        if (written <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(written));
    }
}

}  // namespace

bool QuietOutput::isPerFrameLine(const std::string& line) {
    for (const auto prefix : kPerFramePrefixes) {
        if (line.starts_with(prefix)) {
            return true;
        }
    }
    return false;
}

QuietOutput::QuietOutput() {
    int ends[2];
    if (::pipe(ends) != 0) {
        return;  // not filtered: everything passes
    }
    std::fflush(stdout);
    original_ = ::dup(STDOUT_FILENO);
    ::dup2(ends[1], STDOUT_FILENO);
    ::close(ends[1]);
    reader_ = std::thread([this, from = ends[0]] { forward(from); });
}

QuietOutput::~QuietOutput() {
    if (original_ < 0) {
        return;
    }
    std::fflush(stdout);
    // The last write end closes: the reader sees the end of the pipe.
    ::dup2(original_, STDOUT_FILENO);
    reader_.join();
    ::close(original_);
}

void QuietOutput::forward(int from) {
    std::string pending;
    std::array<char, 4096> buffer;
    for (;;) {
        const auto count = ::read(from, buffer.data(), buffer.size());
        if (count <= 0) {
            break;
        }
        pending.append(buffer.data(), static_cast<std::size_t>(count));
        std::size_t start = 0;
        for (auto end = pending.find('\n'); end != std::string::npos; end = pending.find('\n', start)) {
            const std::string line = pending.substr(start, end - start);
            if (!isPerFrameLine(line)) {
                writeAll(original_, std::string_view(pending).substr(start, end + 1 - start));
            }
            start = end + 1;
        }
        pending.erase(0, start);
    }
    writeAll(original_, pending);
    ::close(from);
}
