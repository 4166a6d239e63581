// Loads one library into a process that links neither framework (only the platform's
// foundation library, to ask the object runtime) and reports one "key: value" line each:
//   start-before, start-after  whether the runtime knows Quillanstrove's class
//   loaded                     "yes", or the loader's error
//   QuillanstroveVersionNumber, QuillanstroveVersionString
//                              read by name from the library, or "absent"
//   objects                    the file names of everything loaded, separated by blanks
// Usage: companion_probe <library>
#include <dlfcn.h>

#include <charconv>
#include <cstdio>
#include <string>

#include "LoadedObjects.h"
#include "foundation/ClassRegistry.h"

namespace {

const char* known(const char* className) {
    return ClassRegistry::shared().classNamed(className) != nullptr ? "yes" : "no";
}

// The bytes up to the zero byte, with line feeds and other unprintable bytes escaped.
std::string escaped(const unsigned char* text) {
    std::string out;
    for (; *text != 0; ++text) {
        if (*text == '\n') {
            out += "\\n";
        } else if (*text < 0x20 || *text >= 0x7f) {
            char hex[5];
            std::snprintf(hex, sizeof hex, "\\x%02x", *text);
            out += hex;
        } else {
            out += static_cast<char>(*text);
        }
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: companion_probe <library>\n");
        return 2;
    }
    std::printf("start-before: %s\n", known("Quillanstrove.Start"));
    void* library = dlopen(argv[1], RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::printf("loaded: %s\n", dlerror());
        return 1;
    }
    std::printf("loaded: yes\n");

    const auto* number = static_cast<const double*>(dlsym(library, "QuillanstroveVersionNumber"));
    char numberText[32] = "absent";
    if (number != nullptr) {
        *std::to_chars(numberText, numberText + sizeof numberText - 1, *number).ptr = 0;
    }
    std::printf("QuillanstroveVersionNumber: %s\n", numberText);
    const auto* text =
        static_cast<const unsigned char*>(dlsym(library, "QuillanstroveVersionString"));
    std::printf("QuillanstroveVersionString: %s\n",
                text != nullptr ? escaped(text).c_str() : "absent");

    std::printf("start-after: %s\n", known("Quillanstrove.Start"));
    std::printf("objects: %s\n", loadedObjectNames().c_str());
    return 0;
}
