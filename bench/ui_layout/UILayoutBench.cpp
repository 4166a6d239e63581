// What the UI costs on the main thread: a layout pass over a screen's view tree (a camera view
// with its overlay, a button, and N plain overlays that keep their frames), and one present and
// dismiss round trip with the main run loop turns it takes.
#include <benchmark/benchmark.h>

#include <memory>

#include "dispatch/RunLoop.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

// A 390x844 window with a 390x700 camera view: the preview is pinned to the camera's centre and
// both side edges, and the button sits centred 40 points above the window's bottom.
std::shared_ptr<UIWindow> cameraScreen(int overlays) {
    auto window = UIWindow::create(CGRectMake(0, 0, 390, 844));
    auto camera = UIView::create(CGRectMake(0, 0, 390, 700));
    window->addSubview(camera);
    auto preview = UIImageView::create();
    preview->setTranslatesAutoresizingMaskIntoConstraints(false);
    preview->setImage(std::make_shared<UIImage>());
    camera->addSubview(preview);
    NSLayoutConstraint::activateConstraints({
        preview->centerXAnchor().constraintEqualToAnchor(camera->centerXAnchor()),
        preview->centerYAnchor().constraintEqualToAnchor(camera->centerYAnchor()),
        preview->leadingAnchor().constraintEqualToAnchor(camera->leadingAnchor()),
        preview->trailingAnchor().constraintEqualToAnchor(camera->trailingAnchor()),
    });
    auto button = UIButton::create();
    button->setTitle("Capture");
    button->setTranslatesAutoresizingMaskIntoConstraints(false);
    window->addSubview(button);
    NSLayoutConstraint::activateConstraints({
        button->centerXAnchor().constraintEqualToAnchor(window->centerXAnchor()),
        button->bottomAnchor().constraintEqualToAnchor(window->bottomAnchor(), -40),
    });
    // Plain overlays at fixed 20x20 frames; their origins wrap at 300 and 600, so with 1000
    // overlays many share a spot (i = 350 lands at 50, 350).
    for (int i = 0; i < overlays; ++i) {
        camera->addSubview(UIView::create(CGRectMake(i % 300, i % 600, 20, 20)));
    }
    return window;
}

// The tree is built once before the loop, so only layoutIfNeeded is timed; the arguments 0, 100
// and 1000 show the cost the plain overlays add.
void BM_LayoutPass(benchmark::State& state) {
    auto window = cameraScreen(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        window->layoutIfNeeded();
    }
}
BENCHMARK(BM_LayoutPass)->Arg(0)->Arg(100)->Arg(1000);

void BM_PresentAndDismiss(benchmark::State& state) {
    auto window = UIWindow::create();
    auto root = std::make_shared<UIViewController>();
    window->setRootViewController(root);
    window->makeKeyAndVisible();
    // Drained once before timing, so the work that showing the window queues on the main run loop
    // stays out of the first iteration.
    RunLoop::main().drain();
    for (auto _ : state) {
        auto presented = std::make_shared<UIViewController>();
        presented->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
        // A drain follows both the present and the dismiss, so the run-loop turns each animated
        // transition queues are counted in the iteration that started it.
        root->presentViewController(presented, true, nullptr);
        RunLoop::main().drain();
        root->dismissViewControllerAnimated(true, nullptr);
        RunLoop::main().drain();
    }
}
BENCHMARK(BM_PresentAndDismiss);

}  // namespace

BENCHMARK_MAIN();
