#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "foundation/Bundle.h"
#include "foundation/NSCoder.h"
#include "foundation/NSObject.h"
#include "uikit/UIModalPresentationStyle.h"

class UIStoryboard;
class UIView;

// Main thread.
// Manages one screen's view: loads it on first use (from its storyboard scene, or a plain view
// filling the screen), then calls viewDidLoad once; receives appearance calls; presents and
// dismisses other view controllers modally. Always owned by a std::shared_ptr. A presenter
// holds what it presents strongly; the presented one refers back weakly.
//
// Presentation and dismissal finish on a later turn of the main run loop. Order of the calls,
// B presented from A in full screen:
//   present: A.viewWillDisappear, B.viewWillAppear (during the call);
//            B.viewDidAppear, A.viewDidDisappear, completion (a later turn)
//   dismiss: B.viewWillDisappear, A.viewWillAppear (during the call);
//            A.viewDidAppear, B.viewDidDisappear, completion (a later turn)
// A sheet or over-full-screen style leaves A on screen: A receives no appearance calls.
class UIViewController : public NSObject {
public:
    // init(nibName:bundle:) with neither.
    UIViewController();
    UIViewController(std::optional<std::string> nibName, std::shared_ptr<Bundle> bundle);
    // init(coder:): from a storyboard scene; the view is built from the scene when it loads.
    explicit UIViewController(const NSCoder& coder);
    ~UIViewController() override;

    // Loads the view (loadView, then viewDidLoad) on first use.
    const std::shared_ptr<UIView>& view();
    bool isViewLoaded() const { return view_ != nullptr; }
    // What loadView does to make its view (it does not call viewDidLoad).
    void setView(std::shared_ptr<UIView> view) { view_ = std::move(view); }
    // Makes the view: the storyboard scene's view tree with its outlets and actions connected,
    // or a plain view the size of the screen.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidDisappear(bool animated);

    // The storyboard this controller was made from, if any.
    const std::shared_ptr<UIStoryboard>& storyboard() const { return storyboard_; }
    const std::optional<std::string>& nibName() const { return nibName_; }
    const std::shared_ptr<Bundle>& nibBundle() const { return nibBundle_; }

    std::shared_ptr<UIViewController> presentedViewController() const { return presented_; }
    std::shared_ptr<UIViewController> presentingViewController() const {
        return presenting_.lock();
    }
    UIModalPresentationStyle modalPresentationStyle() const { return modalPresentationStyle_; }
    void setModalPresentationStyle(UIModalPresentationStyle style) {
        modalPresentationStyle_ = style;
    }
    // Whether the view is on screen now (between viewWillAppear and viewWillDisappear).
    bool isOnScreen() const;

    // Presents `viewController` over this one's view. Refused, with one warning line on standard
    // error and no effect, when this controller already presents one, when its view is not in a
    // window, or when `viewController` is already presented.
    void presentViewController(const std::shared_ptr<UIViewController>& viewController,
                               bool animated, std::function<void()> completion);
    // On a presenter: dismisses what it presents and everything above that. On a presented
    // controller with nothing above it: asks its presenter to dismiss it. Otherwise nothing.
    void dismissViewControllerAnimated(bool animated, std::function<void()> completion);

private:
    friend class UIWindow;
    // The appearance calls and view moves of presentation and dismissal (UIViewController.cpp).
    struct Transition;
    // For the window whose root this controller becomes, or stops being.
    void appearAsRoot(UIView& window);
    void disappearAsRoot();

    enum class Appearance { disappeared, appearing, appeared, disappearing };
    std::shared_ptr<UIView> view_;
    std::shared_ptr<UIStoryboard> storyboard_;
    std::string sceneIdentifier_;
    std::optional<std::string> nibName_;
    std::shared_ptr<Bundle> nibBundle_;
    std::shared_ptr<UIViewController> presented_;
    std::weak_ptr<UIViewController> presenting_;
    UIModalPresentationStyle modalPresentationStyle_ = UIModalPresentationStyle::automatic;
    Appearance appearance_ = Appearance::disappeared;
};
