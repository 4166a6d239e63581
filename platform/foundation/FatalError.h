#pragma once

#include <string_view>

// Any thread.
// Stops the program after writing one line "<file>:<line>: <message>" to standard error.
[[noreturn]] void fatalError(std::string_view message, std::string_view file, int line);
