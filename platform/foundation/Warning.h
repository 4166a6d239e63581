#pragma once

#include <string_view>

// Any thread.
// Writes one warning line of the platform (a refused call, a layout it cannot resolve) to
// standard error in one piece.
void printWarning(std::string_view line);
