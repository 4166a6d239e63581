#include "simulator/SimulatedScreen.h"

#include <algorithm>

#include "dispatch/RunLoop.h"
#include "simulator/SimulatedScreenRenderer.h"
#include "uikit/UIAlertController.h"
#include "uikit/UIApplication.h"
#include "uikit/UIButton.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIWindow.h"

namespace {

// The controllers shown on the key window, from its root up to the top of what is presented.
std::vector<std::shared_ptr<UIViewController>> presentationChain() {
    std::vector<std::shared_ptr<UIViewController>> chain;
    auto window = UIApplication::sharedApplication()->keyWindow();
    for (auto controller = window ? window->rootViewController() : nullptr;
         controller && chain.size() < 1000; controller = controller->presentedViewController()) {
        chain.push_back(controller);
    }
    return chain;
}

// Whether the controller's view is in a window now (a full-screen presentation takes its
// presenter's view out).
bool isOnScreen(UIViewController& controller) {
    return controller.isViewLoaded() && controller.view()->window() != nullptr;
}

// A visible view and where its frame lies in the window.
struct Placed {
    std::shared_ptr<UIView> view;
    CGRect frame;
};

// The visible views of the tree (not hidden, not transparent, and so their ancestors), in
// drawing order (back to front), placed in the coordinates of `origin`'s space.
void collectVisible(const std::shared_ptr<UIView>& view, CGPoint origin, std::vector<Placed>& out) {
    if (view->isHidden() || view->alpha() <= SimulatedScreenRenderer::invisibleAlpha) {
        return;
    }
    CGRect frame = CGRectStandardize(view->frame());
    frame.origin.x += origin.x;
    frame.origin.y += origin.y;
    out.push_back(Placed{view, frame});
    for (const auto& subview : view->subviews()) {
        collectVisible(subview, frame.origin, out);
    }
}

// Whether some of the frame (in the window's coordinates) lies on the screen.
bool isOnScreen(CGRect frame) {
    CGRect screen = UIScreen::mainScreen()->bounds();
    return frame.origin.x < CGRectGetMaxX(screen) && CGRectGetMaxX(frame) > 0 &&
           frame.origin.y < CGRectGetMaxY(screen) && CGRectGetMaxY(frame) > 0;
}

// The visible views of the controller's view tree that lie on the screen, placed in the
// window's coordinates.
std::vector<Placed> visibleViews(UIViewController& controller) {
    std::vector<Placed> views;
    const auto& root = controller.view();
    auto window = root->window();
    CGPoint origin = CGPointZero;
    for (auto superview = root->superview(); superview && superview != window;
         superview = superview->superview()) {
        origin.x += superview->frame().origin.x;
        origin.y += superview->frame().origin.y;
    }
    collectVisible(root, origin, views);
    std::erase_if(views, [](const Placed& placed) { return !isOnScreen(placed.frame); });
    return views;
}

std::string quoted(const std::string& text) {
    return "\"" + text + "\"";
}

std::string presentationName(UIModalPresentationStyle style) {
    switch (style) {
        case UIModalPresentationStyle::fullScreen:
            return "fullScreen";
        case UIModalPresentationStyle::overFullScreen:
            return "overFullScreen";
        case UIModalPresentationStyle::formSheet:
            return "formSheet";
        case UIModalPresentationStyle::pageSheet:
        case UIModalPresentationStyle::automatic:
            break;
    }
    return "pageSheet";
}

std::string actionStyleSuffix(UIAlertActionStyle style) {
    switch (style) {
        case UIAlertActionStyle::cancel:
            return " (cancel)";
        case UIAlertActionStyle::destructive:
            return " (destructive)";
        case UIAlertActionStyle::default_:
            break;
    }
    return "";
}

void describeAlert(const UIAlertController& alert, std::vector<std::string>& lines) {
    if (alert.title()) {
        lines.push_back("  title " + quoted(*alert.title()));
    }
    if (alert.message()) {
        lines.push_back("  message " + quoted(*alert.message()));
    }
    for (const auto& action : alert.actions()) {
        lines.push_back("  action " + quoted(action->title()) + actionStyleSuffix(action->style()));
    }
}

// The visible buttons and texts, top to bottom, then left to right.
void describeViews(UIViewController& controller, std::vector<std::string>& lines) {
    auto views = visibleViews(controller);
    std::stable_sort(views.begin(), views.end(), [](const Placed& a, const Placed& b) {
        return a.frame.origin.y != b.frame.origin.y ? a.frame.origin.y < b.frame.origin.y
                                                    : a.frame.origin.x < b.frame.origin.x;
    });
    for (const auto& placed : views) {
        std::string identifier = placed.view->accessibilityIdentifier().empty()
                                     ? ""
                                     : " [" + placed.view->accessibilityIdentifier() + "]";
        if (auto button = std::dynamic_pointer_cast<UIButton>(placed.view)) {
            lines.push_back("  button " + quoted(button->title()) + identifier);
        } else if (auto label = std::dynamic_pointer_cast<UILabel>(placed.view);
                   label && !label->text().empty()) {
            lines.push_back("  text " + quoted(label->text()) + identifier);
        }
    }
}

}  // namespace

std::shared_ptr<UIViewController> SimulatedScreen::topViewController() {
    auto chain = presentationChain();
    return chain.empty() ? nullptr : chain.back();
}

bool SimulatedScreen::tapButton(const std::string& name) {
    auto top = topViewController();
    if (!top || !isOnScreen(*top)) {
        return false;
    }
    std::shared_ptr<UIButton> target;
    for (const auto& placed : visibleViews(*top)) {  // back to front: the last match is in front
        auto button = std::dynamic_pointer_cast<UIButton>(placed.view);
        if (button && button->isEnabled() &&
            (button->title() == name || button->accessibilityIdentifier() == name)) {
            target = button;
        }
    }
    if (!target) {
        return false;
    }
    // A finger's tap: down, then up inside.
    target->sendActionsForControlEvents(UIControlEvents::touchDown);
    target->sendActionsForControlEvents(UIControlEvents::touchUpInside);
    return true;
}

bool SimulatedScreen::tapAlertAction(const std::string& title) {
    auto alert = std::dynamic_pointer_cast<UIAlertController>(topViewController());
    if (!alert || !isOnScreen(*alert)) {
        return false;
    }
    const auto& actions = alert->actions();
    auto action = std::find_if(actions.begin(), actions.end(),
                               [&](const auto& a) { return a->title() == title; });
    if (action == actions.end()) {
        return false;
    }
    alert->tapAction(*action);
    return true;
}

std::vector<std::string> SimulatedScreen::describe() {
    std::vector<std::string> lines;
    auto chain = presentationChain();
    for (std::size_t i = 0; i < chain.size(); ++i) {
        auto& controller = *chain[i];
        if (!isOnScreen(controller)) {
            continue;
        }
        if (auto* alert = dynamic_cast<UIAlertController*>(&controller)) {
            lines.push_back(controller.className() + " (alert)");
            describeAlert(*alert, lines);
            continue;
        }
        lines.push_back(controller.className() +
                        (i == 0 ? " (root)"
                                : " (presented " +
                                      presentationName(controller.modalPresentationStyle()) + ")"));
        describeViews(controller, lines);
    }
    return lines;
}

bool SimulatedScreen::snapshot(const std::string& path) {
    auto window = UIApplication::sharedApplication()->keyWindow();
    if (!window) {
        return false;
    }
    window->layoutIfNeeded();
    return SimulatedScreenRenderer::renderToPNG(*window, UIScreen::mainScreen()->bounds().size,
                                                UIScreen::mainScreen()->scale(), path);
}

void SimulatedScreen::reset() {
    UIApplication::sharedApplication()->removeAllWindows();
    // What the last test left queued on the main queue (the end of a presentation, say) runs
    // now rather than in the next test.
    RunLoop::main().drain();
}
