#pragma once

#include <memory>

#include "Quorel/QuorelExport.h"
#include "Quorel/QuorelImageDelegate.h"
#include "uikit/UIViewController.h"

// Main thread (the first access to shared() is safe from any thread).
// The framework's one entry object. A host sets the delegate that receives the approved photo
// and the view controller to present from, then calls start():
//   QuorelInit::shared()->setDelegate(myDelegate);
//   QuorelInit::shared()->setPresentingViewController(myController);
//   QuorelInit::shared()->start();
class QUOREL_EXPORT QuorelInit {
public:
    // The shared instance, created on the first access with both properties unset.
    static std::shared_ptr<QuorelInit> shared();
    // Replaces the shared instance; the one held before is released.
    static void setShared(std::shared_ptr<QuorelInit> instance);

    // Held strongly; the framework never clears it.
    const std::shared_ptr<QuorelImageDelegate>& delegate() const { return delegate_; }
    void setDelegate(std::shared_ptr<QuorelImageDelegate> delegate) { delegate_ = std::move(delegate); }
    // Held strongly; the framework never clears it.
    const std::shared_ptr<UIViewController>& presentingViewController() const { return presentingViewController_; }
    void setPresentingViewController(std::shared_ptr<UIViewController> controller) {
        presentingViewController_ = std::move(controller);
    }

    // Makes a new camera screen from the framework's storyboard and presents it, animated, from
    // the presenting view controller; without one, nothing is shown.
    void start();

private:
    struct Key {};
    // The storage of the shared instance, made with the default instance on first use.
    static std::shared_ptr<QuorelInit>& sharedSlot();

public:
    explicit QuorelInit(Key) {}

private:
    std::shared_ptr<QuorelImageDelegate> delegate_;
    std::shared_ptr<UIViewController> presentingViewController_;
};
