/*
 * Runs the review screen: the runtime registers it at load, the storyboard connects its image
 * view, and the camera screen sets the photo before presenting it. Retake dismisses only this
 * screen; approve hands the photo to the entry object's delegate and then dismisses from the key
 * window's root.
 */
#include "Quorel/PhotoViewController.h"

#include "Quorel/QuorelInit.h"
#include "foundation/ClassRegistry.h"
#include "uikit/UIApplication.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIWindow.h"

// Main thread.
// The review screen as the object runtime knows it: "Quorel.PhotoViewController", with its
// outlet and its two actions.
class PhotoViewControllerRuntime {
public:
    static RuntimeClass runtimeClass() {
        return runtimeClassOf<PhotoViewController>("Quorel.PhotoViewController", "UIViewController")
            .addOutlet("userImgaeView", outletOf<PhotoViewController, UIImageView>(
                                            "UIImageView", &PhotoViewController::setUserImgaeView))
            .addAction("retakePressed:", actionOf(&PhotoViewController::retakePressed))
            .addAction("approvePressed:", actionOf(&PhotoViewController::approvePressed));
    }
};

namespace {
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(PhotoViewControllerRuntime::runtimeClass());
}  // namespace

PhotoViewController::PhotoViewController(std::optional<std::string> nibName, std::shared_ptr<Bundle> bundle)
    : UIViewController(std::move(nibName), std::move(bundle)) {}

PhotoViewController::PhotoViewController(const NSCoder& coder) : UIViewController(coder) {}

void PhotoViewController::viewDidLoad() {
    UIViewController::viewDidLoad();
    // The image must already be set when the view loads; a missing outlet leaves the screen
    // without its picture.
    if (const auto imageView = userImgaeView()) {
        imageView->setImage(image_);
    }
}

std::shared_ptr<UIImageView> PhotoViewController::userImgaeView() const { return userImgaeView_.lock(); }

void PhotoViewController::setUserImgaeView(const std::shared_ptr<UIImageView>& view) { userImgaeView_ = view; }

void PhotoViewController::retakePressed(const std::shared_ptr<NSObject>&) { dismissViewControllerAnimated(true, nullptr); }

void PhotoViewController::approvePressed(const std::shared_ptr<NSObject>&) {
    // Held for the length of the call: the delegate may clear the entry object's reference.
    if (const auto delegate = QuorelInit::shared()->delegate()) {
        // With no photo an empty UIImage is sent, so the delegate never receives null.
        delegate->retriveImage(image_ ? image_ : std::make_shared<UIImage>());
    }
    // Every window is asked; the first that reports itself key counts.
    std::shared_ptr<UIWindow> keyWindow;
    for (const auto& window : UIApplication::sharedApplication()->windows()) {
        if (window->isKeyWindow() && !keyWindow) {
            keyWindow = window;
        }
    }
    // Without a key window the screens stay presented after the delegate call.
    if (!keyWindow) {
        return;
    }
    if (const auto root = keyWindow->rootViewController()) {
        // Dismissing from the root dismisses what it presents, including the framework's screens
        // when they were presented from it.
        root->dismissViewControllerAnimated(true, nullptr);
    }
}
