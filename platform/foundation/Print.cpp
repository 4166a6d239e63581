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
    union Storage {
        Storage() : value() {}
        ~Storage() {}
        Destination value;
    };
    static Storage storage;
    return storage.value;
}

}  // namespace

void print(std::string_view line) {
    Destination& to = destination();
    const std::lock_guard lock(to.mutex);
    if (to.sink) {
        to.sink(line);
        return;
    }
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

PrintSink setPrintSink(PrintSink sink) {
    Destination& to = destination();
    const std::lock_guard lock(to.mutex);
    return std::exchange(to.sink, std::move(sink));
}
