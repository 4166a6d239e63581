#pragma once

#include <string_view>

// Any thread.
// Writes one diagnostic line (the text and a line feed) to standard output in one piece, so
// that lines from several threads never interleave.
void print(std::string_view line);
