#pragma once

#include <memory>
#include <optional>
#include <string>

#include "ViewModels/CameraMasterViewModel.h"
#include "avfoundation/AVCaptureVideoDataOutputSampleBufferDelegate.h"
#include "foundation/Bundle.h"
#include "foundation/NSCoder.h"
#include "reactive/DisposeBag.h"
#include "uikit/UIAlertAction.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIViewController.h"

// Main thread; captureOutput on the video-output queue. The last reference may go on any thread:
// the screen is then destroyed on the main thread.
// The camera screen: shows the live preview over the storyboard's camera view, hands every frame
// to its view model, raises the capture request on a tap, and answers the view model with the
// no-face alert or the review screen. The object runtime knows it as "CameraViewController".
class CameraViewController : public UIViewController, public AVCaptureVideoDataOutputSampleBufferDelegate {
public:
    // init(coder:) and init(nibName:bundle:). Only these make a screen, so that wherever its last
    // reference goes, its views are torn down on the main thread.
    static std::shared_ptr<CameraViewController> create(const NSCoder& coder);
    static std::shared_ptr<CameraViewController> create(std::optional<std::string> nibName,
                                                        std::shared_ptr<Bundle> bundle);
    ~CameraViewController() override;

    // Owns the capture session, the session queue and the screen's state.
    const std::shared_ptr<CameraMasterViewModel> cameraMasterViewModel = std::make_shared<CameraMasterViewModel>();
    // Every subscription the screen makes; they end with the screen.
    DisposeBag disposeBag;

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    // The storyboard's view that hosts the preview; held weakly (the view tree owns it).
    std::shared_ptr<UIView> cameraView() const { return cameraView_.lock(); }
    void setCameraView(const std::shared_ptr<UIView>& view) { cameraView_ = view; }

    // The capture button's action: raises the capture request.
    void captureImageClicked(const std::shared_ptr<NSObject>& sender);
    // Every camera frame, on the video-output queue, straight to the view model.
    void captureOutput(const std::shared_ptr<AVCaptureOutput>& output, const CMSampleBufferRef& sampleBuffer,
                       const std::shared_ptr<AVCaptureConnection>& connection) override;

    // The no-face alert for every raised alert request, on the main queue.
    void bindErrorAlert();
    // The review screen for every photo, two main-queue turns after it was taken.
    void bindCapturedImage();
    void showFaceMissingAlert();
    void presentReviewScreen(const std::shared_ptr<UIImage>& image);
    // The "Ok" button's handler: writes the name of the action's style.
    static void logAlertActionStyle(const std::shared_ptr<UIAlertAction>& action);

private:
    explicit CameraViewController(const NSCoder& coder);
    CameraViewController(std::optional<std::string> nibName, std::shared_ptr<Bundle> bundle);

    void attachPreviewOverlay();
    void scheduleVideoOutputSetup();

    // The image view that shows the preview, made when the view loads.
    std::shared_ptr<UIImageView> previewOverlayView_;
    std::weak_ptr<UIView> cameraView_;
};
