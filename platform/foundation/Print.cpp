#include "foundation/Print.h"

#include <cstdio>
#include <string>

void print(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    // stdio locks the stream for the duration of each call.
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}
