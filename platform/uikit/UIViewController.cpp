/*
 * Implements modal presentation and the appearance calls of view controllers. A presentation chain
 * runs up from a bottom controller, usually a window's root, through strong presented_ links, with
 * weak presenting_ links pointing back down. The Transition helpers walk that chain and work out
 * which controllers are visible before and after a change. They send each appearance call only
 * when it changes the controller's state. Presenting and dismissing move views in the window and
 * send the will-calls at once, then queue the did-calls, the view removals and the completion on
 * the main queue; the queued work checks the current state first, because another transition may
 * have run in between.
 */
#include "uikit/UIViewController.h"

#include <algorithm>
#include <vector>

#include "dispatch/DispatchQueue.h"
#include "foundation/ClassRegistry.h"
#include "foundation/Warning.h"
#include "uikit/UIScreen.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIStoryboardCoder.h"
#include "uikit/UIView.h"
#include "uikit/UIWindow.h"

namespace {

// Registering during static initialisation lets the class registry find UIViewController by name,
// with NSObject as its superclass; nothing in this file reads the flag.
[[maybe_unused]] const bool registered = ClassRegistry::shared().registerClass(
    runtimeClassOf<UIViewController>("UIViewController", "NSObject"));

// Where a sheet's top edge sits below the top of the screen, and below a sheet it covers.
constexpr CGFloat kSheetTop = 56;
constexpr CGFloat kStackedSheetOffset = 10;

}  // namespace

// Holds only static helpers; being nested, it can reach the controllers' private links, views and
// appearance state.
struct UIViewController::Transition {
    using Controller = std::shared_ptr<UIViewController>;
    using Controllers = std::vector<Controller>;

    // The controller at the bottom of the presentation chain `controller` belongs to.
    static Controller bottomOf(Controller controller) {
        // Follows the weak presenting_ links down; a presenter that no longer exists ends the
        // walk, so the controller above it counts as the bottom.
        while (auto presenter = controller->presenting_.lock()) {
            controller = presenter;
        }
        return controller;
    }

    // The chain from `bottom` up, each presenting the next.
    static Controllers chainFrom(const Controller& bottom) {
        Controllers chain;
        // Follows the strong presented_ links; a controller holds at most one presented
        // controller, so the result is a single line with the bottom at index 0.
        for (Controller controller = bottom; controller; controller = controller->presented_) {
            chain.push_back(controller);
        }
        return chain;
    }

    // The controllers of a chain on screen, top first: down to the first one presented in full
    // screen, which hides everything beneath it.
    static Controllers visibleIn(const Controllers& chain) {
        Controllers visible;
        // Walks from the top down. The bottom is always included because the loop ends there
        // anyway, and only fullScreen stops the walk, so what a sheet or overFullScreen covers
        // stays visible. Example: chain A, B (fullScreen), C (pageSheet) gives C, B, and A is
        // hidden.
        for (std::size_t i = chain.size(); i-- > 0;) {
            visible.push_back(chain[i]);
            if (i > 0 &&
                chain[i]->modalPresentationStyle_ == UIModalPresentationStyle::fullScreen) {
                break;
            }
        }
        return visible;
    }

    // The controllers of `from` that are not in `without`, in the order of `from`.
    static Controllers difference(const Controllers& from, const Controllers& without) {
        Controllers result;
        // Matches by pointer identity, so a controller is excluded only by the same instance.
        std::copy_if(from.begin(), from.end(), std::back_inserter(result),
                     [&](const Controller& controller) {
                         return std::find(without.begin(), without.end(), controller) ==
                                without.end();
                     });
        return result;
    }

    static std::shared_ptr<UIWindow> windowOf(const Controllers& chain) {
        for (const auto& controller : chain) {
            // Only loaded views are asked for a window; the result is null when no controller in
            // the chain has a view in a window.
            if (auto window = controller->view_ ? controller->view_->window() : nullptr) {
                return window;
            }
        }
        return nullptr;
    }

    // The appearance calls, each sent only when it changes the controller's state; a call that
    // a later transition overtook is dropped.
    static void willAppear(UIViewController& controller, bool animated) {
        // The states cycle disappeared, appearing, appeared, disappearing. A will-call may also
        // start from the opposite in-flight state. So a dismissal that runs before a
        // presentation's queued work turns disappearing back into appearing, and the queued
        // didDisappear then finds appearing and does nothing.
        if (controller.appearance_ == Appearance::disappeared ||
            controller.appearance_ == Appearance::disappearing) {
            controller.appearance_ = Appearance::appearing;
            controller.viewWillAppear(animated);
        }
    }
    static void didAppear(UIViewController& controller, bool animated) {
        if (controller.appearance_ == Appearance::appearing) {
            controller.appearance_ = Appearance::appeared;
            controller.viewDidAppear(animated);
        }
    }
    static void willDisappear(UIViewController& controller, bool animated) {
        if (controller.appearance_ == Appearance::appeared ||
            controller.appearance_ == Appearance::appearing) {
            controller.appearance_ = Appearance::disappearing;
            controller.viewWillDisappear(animated);
        }
    }
    static void didDisappear(UIViewController& controller, bool animated) {
        if (controller.appearance_ == Appearance::disappearing) {
            controller.appearance_ = Appearance::disappeared;
            controller.viewDidDisappear(animated);
        }
    }

    static CGRect frameFor(UIModalPresentationStyle style, const UIWindow& window,
                           const UIViewController& presenter) {
        CGRect bounds = window.bounds();
        // Only the two full-screen styles take the whole window; any other style becomes a sheet
        // spanning the window's width, from `top` down to the window's bottom.
        if (style == UIModalPresentationStyle::fullScreen ||
            style == UIModalPresentationStyle::overFullScreen) {
            return bounds;
        }
        CGFloat presenterTop = presenter.view_ ? presenter.view_->frame().origin.y : 0;
        // A presenter whose view starts below the window's top is itself a sheet, so the new sheet
        // sits 10 below it; otherwise it sits at 56. In a 320 by 568 window over a root at y 0,
        // this gives (0, 56, 320, 512), and a sheet over that one gives (0, 66, 320, 502).
        CGFloat top = presenterTop > 0 ? presenterTop + kStackedSheetOffset : kSheetTop;
        return CGRectMake(0, top, bounds.size.width, bounds.size.height - top);
    }

    static void refuse(const UIViewController& presenter, const UIViewController& presented,
                       const std::string& why) {
        // Only prints; each caller returns right after, so a refused presentation changes no
        // links, views or states and never runs its completion.
        printWarning("Warning: Attempt to present " + presented.className() + " on " +
                     presenter.className() + " " + why);
    }
};

UIViewController::UIViewController() : UIViewController(std::nullopt, nullptr) {}

UIViewController::UIViewController(std::optional<std::string> nibName,
                                   std::shared_ptr<Bundle> bundle)
    : nibName_(std::move(nibName)), nibBundle_(std::move(bundle)) {}

UIViewController::UIViewController(const NSCoder& coder) {
    // A storyboard coder supplies the scene and the presentation style; any other coder leaves the
    // defaults, so loadView will make a plain view the size of the screen.
    if (const auto* storyboardCoder = dynamic_cast<const UIStoryboardCoder*>(&coder)) {
        storyboard_ = storyboardCoder->storyboard();
        sceneIdentifier_ = storyboardCoder->sceneIdentifier();
        modalPresentationStyle_ = storyboardCoder->presentationStyle();
    }
}

UIViewController::~UIViewController() = default;

const std::shared_ptr<UIView>& UIViewController::view() {
    // When an override of loadView leaves view_ null, the base implementation runs as a fallback;
    // viewDidLoad runs only on the call that loads the view.
    if (!view_) {
        loadView();
        if (!view_) {
            UIViewController::loadView();
        }
        viewDidLoad();
    }
    return view_;
}

void UIViewController::loadView() {
    // The scene is used only when both a storyboard and a scene identifier were decoded; if it
    // yields no view, a plain view with the main screen's bounds is made instead.
    if (storyboard_ && !sceneIdentifier_.empty()) {
        view_ = storyboard_->instantiateViewForScene(sceneIdentifier_, *this);
    }
    if (!view_) {
        view_ = UIView::create(UIScreen::mainScreen()->bounds());
    }
}

void UIViewController::viewWillAppear(bool) {}
void UIViewController::viewDidAppear(bool) {}
void UIViewController::viewWillDisappear(bool) {}
void UIViewController::viewDidDisappear(bool) {}

bool UIViewController::isOnScreen() const {
    return appearance_ == Appearance::appearing || appearance_ == Appearance::appeared;
}

void UIViewController::presentViewController(
    const std::shared_ptr<UIViewController>& viewController, bool animated,
    std::function<void()> completion) {
    // A null controller is ignored without a warning, and the completion is not called.
    if (!viewController) {
        return;
    }
    auto self = sharedAs<UIViewController>();
    if (presented_) {
        Transition::refuse(*this, *viewController,
                           "which is already presenting " + presented_->className());
        return;
    }
    auto window = view_ ? view_->window() : nullptr;
    if (!window) {
        Transition::refuse(*this, *viewController, "whose view is not in the window hierarchy");
        return;
    }
    // The chain is taken from the very bottom, so the search below also catches a controller that
    // sits anywhere in it, above or below this one.
    auto chain = Transition::chainFrom(Transition::bottomOf(self));
    // A controller counts as shown if it has a presenter, if its view is in a window, or if it is
    // part of this chain, such as the root itself.
    bool shown = viewController->presenting_.lock() ||
                 (viewController->view_ && viewController->view_->window()) ||
                 std::find(chain.begin(), chain.end(), viewController) != chain.end();
    if (shown) {
        Transition::refuse(*this, *viewController,
                           "while it is already presented or in the window hierarchy");
        return;
    }
    // Taken before any link changes, so it can be compared with the visible set after the push.
    auto before = Transition::visibleIn(chain);

    presented_ = viewController;
    viewController->presenting_ = self;
    // The automatic style is resolved to pageSheet here, once, and the result stays stored in the
    // presented controller.
    if (viewController->modalPresentationStyle_ == UIModalPresentationStyle::automatic) {
        viewController->modalPresentationStyle_ = UIModalPresentationStyle::pageSheet;
    }
    // On first presentation view() loads the view and runs viewDidLoad; the view is then added on
    // top of the window's subviews.
    const auto& presentedView = viewController->view();
    presentedView->setFrame(
        Transition::frameFor(viewController->modalPresentationStyle_, *window, *this));
    window->addSubview(presentedView);

    chain.push_back(viewController);
    // Example with A at the bottom: presenting B fullScreen gives before A and after B, so A is
    // hidden; presenting B as a pageSheet gives after B, A, so nothing is hidden.
    auto hidden = Transition::difference(before, Transition::visibleIn(chain));
    for (const auto& controller : hidden) {
        Transition::willDisappear(*controller, animated);
    }
    Transition::willAppear(*viewController, animated);
    // Layout runs after viewWillAppear, so changes made in that call are in the frames before this
    // call returns.
    window->layoutIfNeeded();

    // The lambda holds shared pointers to the presented and hidden controllers, which keeps them
    // alive until the queued work runs, even if they are dismissed in between.
    DispatchQueue::main()->async(
        [viewController, hidden, animated, completion = std::move(completion)] {
            Transition::didAppear(*viewController, animated);
            for (const auto& controller : hidden) {
                Transition::didDisappear(*controller, animated);
                // Covered for good (not brought back meanwhile): off the window until dismissal.
                if (controller->appearance_ == Appearance::disappeared && controller->view_) {
                    controller->view_->removeFromSuperview();
                }
            }
            if (completion) {
                completion();
            }
        });
}

void UIViewController::dismissViewControllerAnimated(bool animated,
                                                     std::function<void()> completion) {
    auto self = sharedAs<UIViewController>();
    // A controller that presents something dismisses from itself; one that does not goes through
    // its presenter, which dismisses it together with anything above it. With neither, the call
    // returns without calling the completion.
    auto target = presented_ ? self : presenting_.lock();
    if (!target) {
        return;
    }
    // The chain and the window are read before the links are cut, because afterwards the dismissed
    // controllers can no longer be reached from the bottom.
    auto chain = Transition::chainFrom(Transition::bottomOf(target));
    auto window = Transition::windowOf(chain);
    auto before = Transition::visibleIn(chain);

    Transition::Controllers dismissed;  // bottom up
    for (auto controller = target->presented_; controller; controller = controller->presented_) {
        dismissed.push_back(controller);
    }
    target->presented_.reset();
    // Links inside the dismissed part are cut too, so each dismissed controller stands alone and
    // can be presented again.
    for (const auto& controller : dismissed) {
        controller->presenting_.reset();
        controller->presented_.reset();
    }
    // The dismissed controllers are exactly the tail of the chain above target, so removing that
    // many from the end leaves the bottom up to target.
    chain.resize(chain.size() - dismissed.size());
    // Example with A presenting B fullScreen: before is B and the chain becomes A, so outgoing is
    // B and incoming is A. With a pageSheet, before is B, A; A stays visible and appears in
    // neither list.
    auto outgoing = Transition::difference(before, chain);
    auto incoming = Transition::difference(Transition::visibleIn(chain), before);

    for (const auto& controller : outgoing) {
        Transition::willDisappear(*controller, animated);
    }
    for (const auto& controller : incoming) {
        Transition::willAppear(*controller, animated);
    }
    if (window) {
        // Back beneath the views going away, in chain order.
        auto anchor = std::find_if(dismissed.begin(), dismissed.end(), [&](const auto& controller) {
            return controller->view_ && controller->view_->superview() == window;
        });
        // incoming is listed top first, so it is walked bottom first: each view inserted below the
        // same anchor lands above the previous one, which keeps chain order. Views still in the
        // window stay where they are.
        for (auto controller = incoming.rbegin(); controller != incoming.rend(); ++controller) {
            const auto& view = (*controller)->view_;
            if (!view || view->superview() == window) {
                continue;
            }
            if (anchor != dismissed.end()) {
                window->insertSubviewBelowSubview(view, *(*anchor)->view_);
            } else {
                // With no dismissed view in the window to go under, the view goes on top.
                window->addSubview(view);
            }
        }
        window->layoutIfNeeded();
    }

    // dismissed is moved into the queued work, which keeps those controllers alive until their
    // views are removed.
    DispatchQueue::main()->async([dismissed = std::move(dismissed), outgoing, incoming, animated,
                                  completion = std::move(completion)] {
        for (const auto& controller : incoming) {
            Transition::didAppear(*controller, animated);
        }
        for (const auto& controller : outgoing) {
            Transition::didDisappear(*controller, animated);
        }
        for (const auto& controller : dismissed) {
            // Unless it was presented again meanwhile.
            if (!controller->presenting_.lock() && controller->view_) {
                controller->view_->removeFromSuperview();
            }
        }
        if (completion) {
            completion();
        }
    });
}

void UIViewController::appearAsRoot(UIView& window) {
    const auto& rootView = view();
    rootView->setFrame(window.bounds());
    // The root's view goes to the bottom of the window, under any presented views already there. A
    // root has no presenter, so its appearance calls are sent here, with viewDidAppear queued the
    // same way as for a presentation.
    if (window.subviews().empty()) {
        window.addSubview(rootView);
    } else {
        window.insertSubviewBelowSubview(rootView, *window.subviews().front());
    }
    Transition::willAppear(*this, false);
    window.layoutIfNeeded();
    DispatchQueue::main()->async(
        [self = sharedAs<UIViewController>()] { Transition::didAppear(*self, false); });
}

void UIViewController::disappearAsRoot() {
    Transition::willDisappear(*this, false);
    // The view leaves the window at once, before viewDidDisappear is queued.
    if (view_) {
        view_->removeFromSuperview();
    }
    DispatchQueue::main()->async(
        [self = sharedAs<UIViewController>()] { Transition::didDisappear(*self, false); });
}
