#pragma once

#include <cstdio>
#include <functional>
#include <string_view>

// Any thread.
// Writes one diagnostic line in one piece: the text and a line feed to standard output, or the
// text alone to the sink that a program or a test has set instead. Lines from several threads
// never interleave: a sink gets one whole line per call, one call at a time.
void print(std::string_view line);

// Writes the text and a line feed to `stream` in one piece and flushes it: print() to standard
// output, printWarning() to standard error.
void writeLine(std::FILE* stream, std::string_view line);

// Where print() sends its lines instead of standard output; gets each line without its line
// feed. It must not print() or set a sink itself.
using PrintSink = std::function<void(std::string_view line)>;

// Sends the lines of every later print() to `sink`, or to standard output again when `sink` is
// empty, and hands back the sink it replaces (empty for standard output). A line being written
// meanwhile is finished first.
PrintSink setPrintSink(PrintSink sink);
