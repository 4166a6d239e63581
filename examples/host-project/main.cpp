// A host app that links the installed Quorel framework: it reads the frameworks' versions,
// presents the camera screen from a window of its own and checks that it came up. The device
// it runs on has no camera, so the framework reports that and shows the screen without a picture.
#include <chrono>
#include <cstdio>
#include <memory>

#include "Quillanstrove/Quillanstrove.h"
#include "Quorel/Quorel.h"
#include "dispatch/RunLoop.h"
#include "uikit/UIView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// Main thread.
// Receives the approved photo; this host never gets that far.
class PhotoReceiver : public QuorelImageDelegate {
public:
    void retriveImage(const std::shared_ptr<UIImage>& image) override {
        std::printf("Photo received: %g x %g points\n", image->size().width, image->size().height);
    }
};

}  // namespace

int main() {
    std::printf("Quorel %.1f: %s", QuorelVersionNumber, reinterpret_cast<const char*>(QuorelVersionString));
    std::printf("Quillanstrove %.1f: %s", QuillanstroveVersionNumber,
                reinterpret_cast<const char*>(QuillanstroveVersionString));

    const auto window = UIWindow::create();
    const auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();

    const auto entry = QuorelInit::shared();
    entry->setDelegate(std::make_shared<PhotoReceiver>());
    entry->setPresentingViewController(root);
    entry->start();

    // The presentation finishes on a later turn of the main run loop.
    const auto shown = [&] {
        const auto presented = root->presentedViewController();
        return presented && presented->isViewLoaded() && presented->view()->window() != nullptr;
    };
    if (!RunLoop::main().runUntil(shown, std::chrono::seconds(10)) ||
        !root->presentedViewController()->isKindOfClass("CameraViewController")) {
        std::printf("The camera screen did not come up.\n");
        return 1;
    }
    std::printf("Camera screen presented.\n");
    // Let the camera screen set up its session, then close it as the host.
    RunLoop::main().runFor(std::chrono::milliseconds(200));
    root->dismissViewControllerAnimated(false, nullptr);
    RunLoop::main().runUntil([&] { return root->presentedViewController() == nullptr; }, std::chrono::seconds(10));
    entry->setDelegate(nullptr);
    entry->setPresentingViewController(nullptr);
    std::fflush(stdout);
    return 0;
}
