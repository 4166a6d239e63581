#pragma once

#include <optional>
#include <string>
#include <vector>

// Any thread (a value).
// What a 64-bit ELF shared library says about its links, read from the file: its dynamic section
// (the libraries it needs, its own name, its run paths) and the symbols it exports.
struct ElfDynamic {
    std::vector<std::string> needed;
    std::string soname;
    std::vector<std::string> runPaths;  // DT_RPATH and DT_RUNPATH
    // Defined, global or weak, and visible from outside the library.
    std::vector<std::string> exportedSymbols;

    // None when the file cannot be read or is no well-formed 64-bit ELF file of this machine's
    // byte order.
    static std::optional<ElfDynamic> read(const std::string& path);

    // Every string of the dynamic section: needed, soname and run paths.
    std::vector<std::string> names() const;
};
