#pragma once

#include <vector>

#include "simulator/probes/PlatformCall.h"

// Any thread; one log at a time.
// A recording of the platform calls that the probes see (the list in CMakeLists.txt), from any
// thread, in the order they were made, from the log's construction to its destruction. While no
// log records, a probe only hands its call on.
class PlatformCallLog {
public:
    PlatformCallLog();
    ~PlatformCallLog();
    PlatformCallLog(const PlatformCallLog&) = delete;
    PlatformCallLog& operator=(const PlatformCallLog&) = delete;

    // The calls recorded since the last take(), oldest first.
    std::vector<PlatformCall> take();

    // For the probes.
    static bool isRecording();
    static void record(PlatformCall call);
};
