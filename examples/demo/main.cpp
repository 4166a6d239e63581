// quorel-demo: a host app on the simulated device. It shows its own screen, hands Quorel a
// delegate that writes the approved photo to a PNG file and its screen to present from, starts
// the flow and runs the main run loop while a scripted user works the framework's screens.
// Exit status: 0 photo approved and written, 1 no face within the attempts, 2 bad arguments or
// pictures.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <system_error>

#include "DemoCamera.h"
#include "DemoOptions.h"
#include "DemoScript.h"
#include "EventLog.h"
#include "HostViewController.h"
#include "PhotoFileWriter.h"
#include "QuietOutput.h"
#include "Quorel/Quorel.h"
#include "dispatch/RunLoop.h"
#include "simulator/SimulatedDevice.h"
#include "uikit/UIWindow.h"

namespace {

int runDemo(const DemoOptions& options, DemoCamera& camera) {
    SimulatedDevice::setScreenScale(options.scale);
    SimulatedDevice::setOrientation(options.orientation);
    camera.install();

    const auto host = std::make_shared<HostViewController>();
    const auto window = UIWindow::create();
    window->setRootViewController(host);
    window->makeKeyAndVisible();

    EventLog log(options.screenshots);
    DemoScript script(options, host, log);
    const auto entry = QuorelInit::shared();
    entry->setDelegate(std::make_shared<PhotoFileWriter>(
        options.out, [&script](const std::shared_ptr<UIImage>& photo, bool written) {
            script.photoDelivered(photo, written);
        }));
    entry->setPresentingViewController(host);
    entry->start();

    std::optional<int> status;
    while (!(status = script.step())) {
        RunLoop::main().runFor(std::chrono::milliseconds(5));
    }
    // Let the framework's screens finish their work and the camera stop before the process
    // exits: the platform's singletons (the face detector's cache, the device) do not outlive
    // the static destructors that run then.
    RunLoop::main().runUntil([&] { return script.cameraScreenReleased() && !camera.isRunning(); },
                             std::chrono::seconds(10));
    // The delegate refers to the script, which ends here.
    entry->setDelegate(nullptr);
    entry->setPresentingViewController(nullptr);
    return *status;
}

}  // namespace

int main(int argc, char** argv) {
    const auto parsed = DemoOptions::parse(argc, argv);
    if (!parsed.options) {
        return parsed.exitStatus;
    }
    const DemoOptions& options = *parsed.options;

    std::string error;
    auto camera = DemoCamera::load(options, error);
    if (!camera) {
        std::fprintf(stderr, "quorel-demo: %s\n", error.c_str());
        return 2;
    }
    if (options.screenshots) {
        std::error_code failed;
        std::filesystem::create_directories(*options.screenshots, failed);
        if (!std::filesystem::is_directory(*options.screenshots)) {
            std::fprintf(stderr, "quorel-demo: cannot make the screenshot folder %s\n", options.screenshots->c_str());
            return 2;
        }
    }

    std::optional<QuietOutput> quiet;
    if (options.quiet) {
        quiet.emplace();
    }
    return runDemo(options, *camera);
}
