#pragma once

#include <cstddef>
#include <filesystem>
#include <fstream>

#include <unistd.h>

// Any thread.
// What the process holds now, read from /proc: its threads and its resident memory.
class ProcessStats {
public:
    static int threadCount() {
        int count = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/task")) {
            ++count;
        }
        return count;
    }

    static std::size_t residentBytes() {
        std::size_t size = 0, resident = 0;
        std::ifstream("/proc/self/statm") >> size >> resident;
        return resident * static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
    }
};
