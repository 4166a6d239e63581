/*
 * Reads the command line into a DemoOptions with CLI11. Each option writes straight into its
 * field, and CLI11 checks ranges, names and the output folder as it parses. Only the orientation
 * is read as a name and turned into its value once parsing has succeeded. --help or a bad argument
 * yields an exit status and no options.
 */
#include "DemoOptions.h"

#include <CLI/CLI.hpp>

#include <map>

namespace {

// The names --orientation accepts and the value each stands for. The list IsMember checks against
// is built from these keys, so every accepted name is found here after parsing.
const std::map<std::string, UIDeviceOrientation> kOrientations{
    {"portrait", UIDeviceOrientation::portrait},
    {"portraitUpsideDown", UIDeviceOrientation::portraitUpsideDown},
    {"landscapeLeft", UIDeviceOrientation::landscapeLeft},
    {"landscapeRight", UIDeviceOrientation::landscapeRight},
    {"faceUp", UIDeviceOrientation::faceUp},
    {"faceDown", UIDeviceOrientation::faceDown},
};

// The folder a file is to be written into must exist.
const CLI::Validator kInExistingFolder(
    [](std::string& path) -> std::string {
        const auto folder = std::filesystem::path(path).parent_path();
        // A bare file name such as "approved.png" has an empty parent, meaning the current folder,
        // which is not checked. An empty string returned below tells CLI11 the value passes.
        if (!folder.empty() && !std::filesystem::is_directory(folder)) {
            return "no folder " + folder.string() + " to write " + path + " into";
        }
        return {};
    },
    "FILE");

}  // namespace

DemoOptions::Parsed DemoOptions::parse(int argc, char** argv) {
    DemoOptions options;
    CLI::App app("Runs the Quorel face-capture flow on the simulated device: the front camera plays "
                 "pictures, a scripted user taps the capture button, answers the no-face alert and "
                 "approves the photo, which is written to a PNG file.",
                 "quorel-demo");
    app.add_option("--frames", options.frames,
                   "Pictures (PNG or JPEG) the front camera plays in a loop instead of the samples")
        ->expected(1, -1);
    app.add_option("--fps", options.fps, "Camera frames per second")->check(CLI::Range(1.0, 240.0))->capture_default_str();
    // Held as a name, defaulting to "portrait", until parsing is done.
    std::string orientation = "portrait";
    std::vector<std::string> orientationNames;
    for (const auto& [name, value] : kOrientations) {
        orientationNames.push_back(name);
    }
    app.add_option("--orientation", orientation, "How the device is held")
        ->check(CLI::IsMember(orientationNames))
        ->capture_default_str();
    app.add_option("--scale", options.scale, "Screen scale (pixels per point)")
        ->check(CLI::Range(1.0, 4.0))
        ->capture_default_str();
    app.add_option("--tap-every", options.tapEvery, "Seconds between taps on the capture button")
        ->check(CLI::Range(0.05, 60.0))
        ->capture_default_str();
    app.add_option("--retake", options.retake, "Review screens to retake before approving one")
        ->check(CLI::Range(0, 1000))
        ->capture_default_str();
    app.add_option("--attempts", options.attempts, "Taps on the capture button before giving up")
        ->check(CLI::Range(1, 1000))
        ->capture_default_str();
    app.add_flag("--quiet", options.quiet, "Hide the framework's per-frame diagnostic lines");
    app.add_option("--screenshots", options.screenshots,
                   "Folder for a numbered PNG of the screen at each event (made when missing)");
    app.add_option("--out", options.out, "Where the approved photo is written")
        ->check(kInExistingFolder)
        ->capture_default_str();
    try {
        app.parse(argc, argv);
    } catch (const CLI::ParseError& error) {
        // app.exit writes the help or the error message and returns a status. Zero, as after
        // --help, stays 0; any other status becomes 2.
        const int status = app.exit(error);
        return {std::nullopt, status == 0 ? 0 : 2};
    }
    // at() finds the name, since IsMember let through only keys of kOrientations.
    options.orientation = kOrientations.at(orientation);
    return {options, 0};
}
