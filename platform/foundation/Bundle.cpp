/*
 * Finds bundle folders on disk. forAddress asks dladdr which loaded file holds an address and
 * resolves that file with canonical. main reads /proc/self/exe, and pathForResource joins a plain
 * file name onto the folder and checks that a regular file is there.
 */
#include "foundation/Bundle.h"

#include <dlfcn.h>

#include <filesystem>
#include <utility>

namespace fs = std::filesystem;

std::shared_ptr<Bundle> Bundle::forAddress(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) {
        return nullptr;
    }
    std::error_code ec;
    fs::path image = fs::canonical(fs::path(info.dli_fname), ec);
    if (ec) {
        return nullptr;
    }
    return std::make_shared<Bundle>(image.parent_path().string());
}

std::shared_ptr<Bundle> Bundle::main() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the current working directory serves as the main bundle.
    return std::make_shared<Bundle>(ec ? fs::current_path().string() : exe.parent_path().string());
}

Bundle::Bundle(std::string bundlePath) : bundlePath_(std::move(bundlePath)) {}

std::optional<std::string> Bundle::pathForResource(const std::string& name, const std::string& type) const {
    // A resource name is a plain file name inside the bundle, never a path out of it.
    if (name.empty() || name.find('/') != std::string::npos || type.find('/') != std::string::npos ||
        name == "." || name == "..") {
        // Rejecting '/', "." and ".." keeps the result a direct child of the bundle folder; for
        // example ("icon", "png") gives "<bundle>/icon.png".
        return std::nullopt;
    }
    fs::path path = fs::path(bundlePath_) / (type.empty() ? name : name + "." + type);
    std::error_code ec;
    // A missing file, a directory or a filesystem error all give none.
    if (!fs::is_regular_file(path, ec)) {
        return std::nullopt;
    }
    return path.string();
}
