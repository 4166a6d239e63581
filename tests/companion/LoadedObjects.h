#pragma once

#include <link.h>

#include <string>

// Any thread.
// The file names (without folders) of every object loaded in this process, separated by blanks.
inline std::string loadedObjectNames() {
    std::string names;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::string path = info->dlpi_name != nullptr ? info->dlpi_name : "";
            if (!path.empty()) {
                auto& joined = *static_cast<std::string*>(data);
                if (!joined.empty()) {
                    joined += ' ';
                }
                joined.append(path, path.rfind('/') + 1);
            }
            return 0;
        },
        &names);
    return names;
}
