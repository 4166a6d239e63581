// libFuzzer target for the storyboard reader: any bytes either read into a document whose
// references all resolve, or fail with one line naming the file. Anything else aborts.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string_view>

#include "uikit/UIStoryboardReader.h"

namespace {

// Every error has to begin with this name and a colon, for example "fuzz.storyboard:" and then the
// message.
const char* const fileName = "fuzz.storyboard";

// Aborting, rather than returning, makes libFuzzer record the input as a crash and keep it.
void require(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "storyboard reader broke its promise: %s\n", what);
        std::abort();
    }
}

// Each reference has to resolve within its own scene. A constraint with no second view passes that
// check, and an action's source must also be a button.
void checkScene(const UIStoryboard::Document::Scene& scene) {
    for (const auto& constraint : scene.constraints) {
        require(scene.viewWithId(constraint.first) != nullptr, "a constraint's first view exists");
        require(!constraint.second || scene.viewWithId(*constraint.second) != nullptr,
                "a constraint's second view exists");
    }
    for (const auto& outlet : scene.outlets) {
        require(scene.viewWithId(outlet.destination) != nullptr, "an outlet's destination exists");
    }
    for (const auto& action : scene.actions) {
        const auto* source = scene.viewWithId(action.source);
        require(source != nullptr && source->kind == UIStoryboard::Document::ViewKind::button,
                "an action's source is a button");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    auto result = UIStoryboardReader::read(
        std::string_view(reinterpret_cast<const char*>(data), size), fileName);
    // Without a document, only the shape of the error is checked: it names the file and fits on
    // one line.
    if (result.document == nullptr) {
        require(result.error.starts_with(std::string(fileName) + ":"), "an error names the file");
        require(result.error.find('\n') == std::string::npos, "an error is one line");
        return 0;
    }
    require(result.error.empty(), "a document comes without an error");
    require(!result.document->scenes.empty(), "a document has a scene");
    std::set<std::string> identifiers;
    for (const auto& scene : result.document->scenes) {
        // insert returns false for an identifier already seen, so two scenes with the same
        // identifier abort.
        require(identifiers.insert(scene.identifier).second, "scene identifiers are unique");
        checkScene(scene);
    }
    return 0;
}
