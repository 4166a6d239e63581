// Loading a storyboard (the file format is described in UIStoryboardReader.cpp), making scenes'
// controllers through the object runtime, and building a scene's views for its controller.
#include "uikit/UIStoryboard.h"

#include <fstream>
#include <iterator>
#include <map>

#include "foundation/ClassRegistry.h"
#include "foundation/Warning.h"
#include "quartzcore/CALayer.h"
#include "uikit/NSLayoutAnchor.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIScreen.h"
#include "uikit/UIStoryboardCoder.h"
#include "uikit/UIStoryboardReader.h"
#include "uikit/UIViewController.h"

namespace {

using Document = UIStoryboard::Document;

// Whether the object runtime's class `name` is `expected` or a subclass of it. A class the
// runtime does not know is only itself.
bool classIsKindOf(const std::string& name, const std::string& expected) {
    // Looks the name up in the object runtime's registry. A class the runtime does not know
    // matches only by exact name, so with "UILabel" unregistered, ("UILabel", "UILabel") is true
    // but ("UILabel", "UIView") is false.
    const RuntimeClass* runtimeClass = ClassRegistry::shared().classNamed(name);
    return runtimeClass != nullptr ? runtimeClass->isSubclassOf(expected) : name == expected;
}

// The connections of scenes whose class the runtime already knows, checked against it: each
// outlet exists and takes its destination's class, each action exists. The first fault, if any.
std::optional<std::string> checkConnections(const Document& document) {
    // Walks every scene in file order and returns at the first fault, so a failing file reports
    // exactly one element.
    for (const auto& scene : document.scenes) {
        auto className = scene.runtimeClassName();
        // "UIViewController" for a scene without customClass, or "<module>.<class>" when a module
        // is given; the registry is asked by that full name.
        const RuntimeClass* runtimeClass = ClassRegistry::shared().classNamed(className);
        if (runtimeClass == nullptr) {
            continue;  // an unknown class falls back when the scene is made
        }
        for (const auto& outlet : scene.outlets) {
            // The outlet key must exist on the class itself or wherever the registry's outlet
            // lookup searches; a missing key is reported with the outlet's `where`.
            const auto* entry = runtimeClass->outlet(outlet.property);
            if (entry == nullptr) {
                return outlet.where + ": class " + className + " has no outlet \"" +
                       outlet.property + "\"";
            }
            // The reader only accepts a destination that is a view id of the same scene, so
            // viewWithId finds it here. The class name comes from the view's kind ("UIButton" for
            // a button), not from a built view.
            const char* destinationClass =
                Document::className(scene.viewWithId(outlet.destination)->kind);
            // A destination of a subclass of the outlet's expected class passes, e.g. a UIButton
            // destination for an outlet that takes a UIView, when the runtime knows UIButton as a
            // subclass of UIView.
            if (!classIsKindOf(destinationClass, entry->expectedClass)) {
                return outlet.where + ": outlet \"" + outlet.property + "\" of " + className +
                       " takes a " + entry->expectedClass + ", but \"" + outlet.destination +
                       "\" is a " + destinationClass;
            }
        }
        // Only the selector's presence on the class is checked; the source and event were already
        // checked by the reader.
        for (const auto& action : scene.actions) {
            if (runtimeClass->action(action.selector) == nullptr) {
                return action.where + ": class " + className + " has no action \"" +
                       action.selector + "\"";
            }
        }
    }
    // No fault in any known class; scenes with unknown classes were skipped and are handled when
    // their controller is made.
    return std::nullopt;
}

// The storyboard's name: the path without its folder and last extension, e.g.
// "res/Main.storyboard" gives "Main". A leading dot is kept, so ".storyboard" stays ".storyboard",
// and a name without a dot stays whole.
std::string baseName(const std::string& fileName) {
    auto slash = fileName.rfind('/');
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    auto dot = name.rfind('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

// The document keeps colours as red, green, blue and alpha in that order, each from 0 to 1.
std::shared_ptr<UIColor> colorOf(const Document::Color& color) {
    return UIColor::colorWithRed(color[0], color[1], color[2], color[3]);
}

// Left, and any value the switch does not return for, maps to left alignment.
UILabel::Alignment alignmentOf(Document::TextAlignment alignment) {
    switch (alignment) {
        case Document::TextAlignment::center:
            return UILabel::Alignment::center;
        case Document::TextAlignment::right:
            return UILabel::Alignment::right;
        case Document::TextAlignment::left:
            break;
    }
    return UILabel::Alignment::left;
}

// Chooses the concrete class from the view's kind; a plain view leaves the switch and becomes a
// UIView. Text colour and font size are set only when the file gives them, so a label otherwise
// keeps its own defaults (black, 17 points).
std::shared_ptr<UIView> makeView(const Document::View& node) {
    switch (node.kind) {
        case Document::ViewKind::imageView: {
            auto imageView = UIImageView::create();
            imageView->setContentMode(node.contentMode);
            return imageView;
        }
        case Document::ViewKind::button: {
            auto button = UIButton::create();
            button->setTitle(node.text);
            if (node.textColor) {
                button->setTitleColor(colorOf(*node.textColor));
            }
            if (node.fontSize) {
                button->setFontSize(*node.fontSize);
            }
            return button;
        }
        case Document::ViewKind::label: {
            auto label = UILabel::create();
            label->setText(node.text);
            if (node.textColor) {
                label->setTextColor(colorOf(*node.textColor));
            }
            if (node.fontSize) {
                label->setFontSize(*node.fontSize);
            }
            // Label-only attributes are always applied; for elements that do not give them the
            // reader left their defaults (not bold, left, one line).
            label->setBold(node.bold);
            label->setTextAlignment(alignmentOf(node.textAlignment));
            label->setNumberOfLines(node.numberOfLines);
            return label;
        }
        case Document::ViewKind::view:
            break;
    }
    // The kinds that return inside the switch never reach here; only ViewKind::view does.
    return UIView::create();
}

// The view of `node` and its subviews, each entered in `views` by id.
std::shared_ptr<UIView> buildTree(const Document::View& node,
                                  std::map<std::string, std::shared_ptr<UIView>>& views) {
    // Properties common to every kind are applied after the kind-specific ones, whatever class
    // makeView chose.
    auto view = makeView(node);
    // Without a frame the view keeps the frame it was created with; the scene's root is given the
    // screen's bounds later by instantiateViewForScene.
    if (node.frame) {
        view->setFrame(*node.frame);
    }
    if (node.backgroundColor) {
        view->setBackgroundColor(colorOf(*node.backgroundColor));
    }
    view->setAlpha(node.alpha);
    view->setHidden(node.hidden);
    view->layer()->setCornerRadius(node.cornerRadius);
    view->layer()->setMasksToBounds(node.clipsToBounds);
    view->setAccessibilityIdentifier(node.accessibilityIdentifier);
    view->setTranslatesAutoresizingMaskIntoConstraints(
        node.translatesAutoresizingMaskIntoConstraints);
    // The reader keeps ids unique within a scene, so no entry is overwritten; constraints, outlets
    // and actions later find views by these ids.
    views[node.id] = view;
    // Subviews are added in document order, so the one written last is added last.
    for (const auto& subview : node.subviews) {
        view->addSubview(buildTree(subview, views));
    }
    return view;
}

}  // namespace

// The document is shared and immutable, so every controller and view built from this storyboard
// reads the same parsed file.
UIStoryboard::UIStoryboard(std::string name, std::shared_ptr<Bundle> bundle,
                           std::shared_ptr<const Document> document)
    : name_(std::move(name)), bundle_(std::move(bundle)), document_(std::move(document)) {}

const std::string& UIStoryboard::name() const {
    return name_;
}

const std::shared_ptr<Bundle>& UIStoryboard::bundle() const {
    return bundle_;
}

// A null bundle means the main bundle; the file is "<name>.storyboard" found through that bundle's
// resource lookup.
std::shared_ptr<UIStoryboard> UIStoryboard::storyboardWithName(
    const std::string& name, const std::shared_ptr<Bundle>& bundle) {
    auto source = bundle != nullptr ? bundle : Bundle::main();
    auto path = source->pathForResource(name, "storyboard");
    if (!path) {
        printWarning(source->bundlePath() + "/" + name + ".storyboard: no such storyboard file");
        return nullptr;
    }
    // Read in binary so the text is exactly the file's bytes and the reader's offsets and line
    // numbers match it.
    std::ifstream file(*path, std::ios::binary);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // An unreadable file yields no storyboard, with one warning line, before any parsing.
    if (file.bad() || !file.is_open()) {
        printWarning(*path + ": cannot be read");
        return nullptr;
    }
    // The full path names the file in error lines; on failure the error's description is printed
    // and the storyboard in the result is null.
    auto result = storyboardWithXML(text, *path, source);
    if (result.error) {
        printWarning(result.error->localizedDescription());
    }
    return result.storyboard;
}

// Fails with code 1 when the reader rejects the text and code 2 when a scene's known class does
// not match its connections; both carry the one-line message.
UIStoryboard::LoadResult UIStoryboard::storyboardWithXML(const std::string& xml,
                                                         const std::string& fileName,
                                                         const std::shared_ptr<Bundle>& bundle) {
    auto read = UIStoryboardReader::read(xml, fileName);
    if (!read.document) {
        return LoadResult{nullptr, Error("UIStoryboardErrorDomain", 1, read.error)};
    }
    if (auto fault = checkConnections(*read.document)) {
        return LoadResult{nullptr, Error("UIStoryboardErrorDomain", 2, *fault)};
    }
    // Made through make_shared, which shared_from_this in instantiateViewControllerWithIdentifier
    // needs.
    return LoadResult{
        std::make_shared<UIStoryboard>(baseName(fileName), bundle, std::move(read.document)),
        std::nullopt};
}

// Each call makes a new controller; nothing is cached. The storyboard must be owned by a
// shared_ptr because the coder holds shared_from_this().
std::shared_ptr<UIViewController> UIStoryboard::instantiateViewControllerWithIdentifier(
    const std::string& identifier) {
    const auto* scene = document_->scene(identifier);
    if (scene == nullptr) {
        printWarning("Warning: Storyboard \"" + name_ +
                     "\" doesn't contain a view controller with identifier \"" + identifier + "\"");
        return nullptr;
    }
    // The coder carries this storyboard, the scene identifier and its presentation style so the
    // controller's view can later be built through instantiateViewForScene.
    UIStoryboardCoder coder(shared_from_this(), identifier, scene->modalPresentationStyle);
    auto className = scene->runtimeClassName();
    const RuntimeClass* runtimeClass = ClassRegistry::shared().classNamed(className);
    std::shared_ptr<UIViewController> controller;
    // The registry's factory may build something that is not a UIViewController; the dynamic cast
    // turns that into null so both that case and an unknown class take the fallback.
    if (runtimeClass != nullptr) {
        controller =
            std::dynamic_pointer_cast<UIViewController>(runtimeClass->makeWithCoder(coder));
    }
    if (controller == nullptr) {
        printWarning("Warning: " + scene->where + ": " +
                     (runtimeClass == nullptr
                          ? "unknown class " + className
                          : "class " + className + " is no view controller made from an archive") +
                     "; a plain UIViewController takes its place");
        // The fallback is made from the same coder, so it still loads the scene's view, but
        // outlets and actions that its class lacks are then reported as unconnected.
        controller = std::make_shared<UIViewController>(coder);
    }
    return controller;
}

// Order matters: the tree is built first so every id is in `views`, then constraints, outlets and
// actions look views up there. Each call builds a new tree.
std::shared_ptr<UIView> UIStoryboard::instantiateViewForScene(const std::string& identifier,
                                                              UIViewController& owner) const {
    const auto* scene = document_->scene(identifier);
    if (scene == nullptr) {
        printWarning("Warning: Storyboard \"" + name_ + "\" has no scene \"" + identifier +
                     "\" to load a view from");
        return nullptr;
    }
    std::map<std::string, std::shared_ptr<UIView>> views;
    auto root = buildTree(scene->view, views);
    // A scene's view with no frame fills the main screen's bounds, 390 x 844 points unless the
    // simulator set another size.
    if (!scene->view.frame) {
        root->setFrame(UIScreen::mainScreen()->bounds());
    }

    std::vector<std::shared_ptr<NSLayoutConstraint>> constraints;
    // The reader resolved every id, so at() finds them. With a second item the constraint is first
    // = second + constant, e.g. first="cam.top" second="root.top" constant="8" places cam's top 8
    // points below root's top; without one a width or height equals the constant.
    for (const auto& constraint : scene->constraints) {
        NSLayoutAnchor first(views.at(constraint.first), constraint.firstAttribute);
        constraints.push_back(
            constraint.second
                ? first.constraintEqualToAnchor(
                      NSLayoutAnchor(views.at(*constraint.second), constraint.secondAttribute),
                      constraint.constant)
                : first.constraintEqualToConstant(constraint.constant));
    }
    // All of the scene's constraints are activated together, after every one has been made.
    NSLayoutConstraint::activateConstraints(constraints);

    auto& registry = ClassRegistry::shared();
    // The owner's class may be unknown to the registry; then no outlet has an entry and no action
    // a target, so each is reported and left unconnected.
    const RuntimeClass* ownerClass = registry.classOf(owner);
    std::string ownerName = ownerClass != nullptr ? ownerClass->name() : "the owner's class";
    for (const auto& outlet : scene->outlets) {
        const auto* entry = ownerClass != nullptr ? ownerClass->outlet(outlet.property) : nullptr;
        // The reader checked every destination against the scene's ids, so at() finds it.
        const auto& destination = views.at(outlet.destination);
        if (entry == nullptr) {
            printWarning("Warning: " + outlet.where + ": " + ownerName + " has no outlet \"" +
                         outlet.property + "\"; not connected");
        } else if (!registry.isKindOfClass(*destination, entry->expectedClass)) {
            printWarning("Warning: " + outlet.where + ": outlet \"" + outlet.property +
                         "\" takes a " + entry->expectedClass + ", but \"" + outlet.destination +
                         "\" is not one; not connected");
        } else {
            entry->set(owner, destination);  // the outlet's setter holds it weakly or strongly
        }
    }
    // Targets are kept through a shared pointer to the owner; an owner not held by a shared_ptr
    // gives null here, and every action is then reported and skipped.
    auto target = owner.weak_from_this().lock();
    for (const auto& action : scene->actions) {
        // Any of the three failing skips only this action; later actions are still tried.
        if (ownerClass == nullptr || ownerClass->action(action.selector) == nullptr ||
            target == nullptr) {
            printWarning("Warning: " + action.where + ": " + ownerName + " has no action \"" +
                         action.selector + "\"; not connected");
            continue;
        }
        // The reader accepts only button sources, which makeView builds with UIButton::create, so
        // the cast to UIControl rests on that.
        std::static_pointer_cast<UIControl>(views.at(action.source))
            ->addTarget(target, action.selector, action.event);
    }
    return root;
}
