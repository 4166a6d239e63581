#include "foundation/Warning.h"

#include <cstdio>
#include <string>

void printWarning(std::string_view line) {
    std::string text(line);
    text.push_back('\n');
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}
