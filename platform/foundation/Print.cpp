#include "foundation/Print.h"

#include <cstdio>
#include <mutex>
#include <string>
#include <utility>

namespace {

struct Destination {
    std::mutex mutex;
    PrintSink sink;
};

// Lives for the whole process and is never destroyed, so that a queue still printing while the
// program exits finds it intact.
Destination& destination() {
    static Destination* const shared = new Destination();
    return *shared;
}

}  // namespace

void print(std::string_view line) {
    Destination& to = destination();
    const std::lock_guard lock(to.mutex);
    if (to.sink) {
        to.sink(line);
        return;
    }
    writeLine(stdout, line);
}

void writeLine(std::FILE* stream, std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stream);
    std::fflush(stream);
}

PrintSink setPrintSink(PrintSink sink) {
    Destination& to = destination();
    const std::lock_guard lock(to.mutex);
    return std::exchange(to.sink, std::move(sink));
}
