/*
 * Drives the camera screen: viewDidLoad builds the preview overlay, binds it to the view model's
 * preview image, configures input, queues the video output setup and subscribes to the alert and
 * photo streams. Frames reach captureOutput on the video-output queue and pass to the view model,
 * whose relays the screen observes on the main queue. Capture runs between viewDidAppear and
 * viewDidDisappear.
 */
#include "Screens/CameraViewController.h"

#include "Quorel/PhotoViewController.h"
#include "dispatch/DispatchQueue.h"
#include "foundation/ClassRegistry.h"
#include "foundation/FatalError.h"
#include "foundation/Print.h"
#include "foundation/Thread.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIStoryboard.h"

namespace {

// A screen let go on the video-output queue (after a frame) or the session queue (after the
// output setup) is handed to the main queue: its views belong to the main thread. Nothing waits
// for that, so no queue can deadlock on the release.
void destroyOnMainThread(CameraViewController* screen) {
    // On the main thread the screen can be torn down at once, so no hop is taken.
    if (Thread::isMainThread()) {
        delete screen;
        return;
    }
    // Off the main thread the pointer is wrapped in a shared owner whose deleter deletes the
    // screen; the closure on the main queue holds that owner, so the delete runs when the closure
    // resets it there.
    std::shared_ptr<void> owner(static_cast<void*>(screen),
                                [](void* object) { delete static_cast<CameraViewController*>(object); });
    DispatchQueue::main()->async([owner]() mutable { owner.reset(); });
}

// Registered at load so storyboards can instantiate the class by name, connect the cameraView
// outlet and send captureImageClicked: from the button.
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(
    runtimeClassOf<CameraViewController>("CameraViewController", "UIViewController")
        .addOutlet("cameraView", outletOf<CameraViewController, UIView>("UIView", &CameraViewController::setCameraView))
        .addAction("captureImageClicked:", actionOf(&CameraViewController::captureImageClicked)));

}  // namespace

std::shared_ptr<CameraViewController> CameraViewController::create(const NSCoder& coder) {
    // The custom deleter replaces plain delete, so whichever thread drops the last reference,
    // destroyOnMainThread decides where the screen dies.
    return std::shared_ptr<CameraViewController>(new CameraViewController(coder), destroyOnMainThread);
}

std::shared_ptr<CameraViewController> CameraViewController::create(std::optional<std::string> nibName,
                                                                   std::shared_ptr<Bundle> bundle) {
    return std::shared_ptr<CameraViewController>(new CameraViewController(std::move(nibName), std::move(bundle)),
                                                 destroyOnMainThread);
}

CameraViewController::CameraViewController(const NSCoder& coder) : UIViewController(coder) {}

CameraViewController::CameraViewController(std::optional<std::string> nibName, std::shared_ptr<Bundle> bundle)
    : UIViewController(std::move(nibName), std::move(bundle)) {}

CameraViewController::~CameraViewController() = default;

void CameraViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The overlay must exist before the binding below captures it and before attachPreviewOverlay
    // adds it to the camera view.
    previewOverlayView_ = UIImageView::create(CGRectZero);
    previewOverlayView_->setContentMode(UIViewContentMode::scaleAspectFill);
    previewOverlayView_->setTranslatesAutoresizingMaskIntoConstraints(false);
    cameraMasterViewModel->previewOverlayImage.asObservable()
        .bindTo([overlay = std::weak_ptr<UIImageView>(previewOverlayView_)](const std::shared_ptr<UIImage>& image) {
            if (auto view = overlay.lock()) {
                view->setImage(image);
            }
        })
        .disposed(disposeBag);
    attachPreviewOverlay();
    cameraMasterViewModel->configureCameraInput();
    scheduleVideoOutputSetup();
    bindErrorAlert();
    bindCapturedImage();
}

void CameraViewController::viewDidAppear(bool animated) {
    UIViewController::viewDidAppear(animated);
    cameraMasterViewModel->startCapture();
}

void CameraViewController::viewDidDisappear(bool animated) {
    UIViewController::viewDidDisappear(animated);
    cameraMasterViewModel->stopCapture();
}

void CameraViewController::attachPreviewOverlay() {
    const auto camera = cameraView();
    // An unconnected cameraView outlet stops the process here, as the overlay has nowhere to go.
    if (!camera) {
        fatalError("Unexpectedly found nil while implicitly unwrapping an Optional value", __FILE__, __LINE__);
    }
    const auto& overlay = previewOverlayView_;
    camera->addSubview(overlay);
    // Pins the overlay's centre and horizontal edges to the camera view; no height constraint is
    // set here.
    NSLayoutConstraint::activateConstraints({
        overlay->centerXAnchor().constraintEqualToAnchor(camera->centerXAnchor()),
        overlay->centerYAnchor().constraintEqualToAnchor(camera->centerYAnchor()),
        overlay->leadingAnchor().constraintEqualToAnchor(camera->leadingAnchor()),
        overlay->trailingAnchor().constraintEqualToAnchor(camera->trailingAnchor()),
    });
}

void CameraViewController::scheduleVideoOutputSetup() {
    // The block holds a strong reference, so the screen lives until the session queue runs it; if
    // that is the last reference, destroyOnMainThread sends the release to the main queue.
    cameraMasterViewModel->sessionQueue.value()->async([screen = sharedAs<CameraViewController>()] {
        screen->cameraMasterViewModel->configureVideoOutput(screen);
    });
}

void CameraViewController::captureImageClicked(const std::shared_ptr<NSObject>&) {
    // Only a request: the next frame processed on the video-output queue serves it and clears it.
    cameraMasterViewModel->canTakePhoto.accept(true);
}

void CameraViewController::captureOutput(const std::shared_ptr<AVCaptureOutput>&,
                                         const CMSampleBufferRef& sampleBuffer,
                                         const std::shared_ptr<AVCaptureConnection>&) {
    cameraMasterViewModel->processFrame(sampleBuffer);
}

void CameraViewController::bindErrorAlert() {
    cameraMasterViewModel->makeErrorAlert.asObservable()
        .filter([](bool alert) { return alert; })
        .observeOnMain()
        .subscribe([screen = weakAs<CameraViewController>()](bool) {
            if (auto self = screen.lock()) {
                self->showFaceMissingAlert();
            }
        })
        .disposed(disposeBag);
}

void CameraViewController::bindCapturedImage() {
    // The second hop holds the screen weakly too: one queued when the screen goes finds it gone.
    cameraMasterViewModel->capturedImage.asObservable()
        .observeOnMain()
        .subscribe([screen = weakAs<CameraViewController>()](const std::shared_ptr<UIImage>& image) {
            DispatchQueue::main()->async([screen, image] {
                if (auto self = screen.lock()) {
                    self->presentReviewScreen(image);
                }
            });
        })
        .disposed(disposeBag);
}

void CameraViewController::showFaceMissingAlert() {
    const auto alert = UIAlertController::alertControllerWithTitle(
        "No Face Detected", "Please capture image with your face and try again", UIAlertControllerStyle::alert);
    alert->addAction(UIAlertAction::actionWithTitle("Ok", UIAlertActionStyle::default_, &logAlertActionStyle));
    presentViewController(alert, true, nullptr);
    // Cleared after the alert is shown so the flag reads false until the view model raises it
    // again.
    cameraMasterViewModel->makeErrorAlert.accept(false);
}

void CameraViewController::presentReviewScreen(const std::shared_ptr<UIImage>& image) {
    const auto board = storyboard();
    // Without a storyboard or a PhotoViewController under that identifier, the photo is dropped
    // silently.
    if (!board) {
        return;
    }
    const auto review =
        std::dynamic_pointer_cast<PhotoViewController>(board->instantiateViewControllerWithIdentifier("PhotoViewController"));
    if (!review) {
        return;
    }
    // Set before presenting, since the review screen's viewDidLoad copies the image into its
    // outlet.
    review->setImage(image);
    presentViewController(review, true, nullptr);
}

void CameraViewController::logAlertActionStyle(const std::shared_ptr<UIAlertAction>& action) {
    switch (action->style()) {
        case UIAlertActionStyle::default_:
            print("default");
            return;
        case UIAlertActionStyle::cancel:
            print("cancel");
            return;
        case UIAlertActionStyle::destructive:
            print("destructive");
            return;
    }
    // Reached only for a style outside the three cases above.
    print("unknown");
}
