/*
 * Reports an unrecoverable failure as one line on standard error, then aborts the process.
 */
#include "foundation/FatalError.h"

#include <cstdio>
#include <cstdlib>
#include <string>

void fatalError(std::string_view message, std::string_view file, int line) {
    std::string text;
    text.append(file).append(":").append(std::to_string(line)).append(": ").append(message).append("\n");
    std::fwrite(text.data(), 1, text.size(), stderr);
    // abort() is not required to flush stdio streams, so the line is flushed first.
    std::fflush(stderr);
    std::abort();
}
