#pragma once

#include <memory>
#include <optional>
#include <string>

// Any thread (immutable once made).
// A folder that holds code and its resources. The bundle of a shared library is the folder the
// library file lies in; the main bundle is the folder of the executable.
class Bundle {
public:
    // The bundle of the loaded image (shared library or executable) that holds `address`;
    // none when the address belongs to no loaded image.
    static std::shared_ptr<Bundle> forAddress(const void* address);
    static std::shared_ptr<Bundle> main();

    explicit Bundle(std::string bundlePath);

    const std::string& bundlePath() const { return bundlePath_; }
    // "<bundle>/<name>.<type>" when that file exists (type may be empty: "<bundle>/<name>").
    std::optional<std::string> pathForResource(const std::string& name, const std::string& type) const;

private:
    std::string bundlePath_;
};

// The bundle of the image that defines the function `fn`: use a function of the class in
// question, for example `bundleForFunction(&CameraViewController::create)`.
template <class F>
std::shared_ptr<Bundle> bundleForFunction(F fn) {
    return Bundle::forAddress(reinterpret_cast<const void*>(fn));
}
