#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGRect.h"
#include "uikit/NSLayoutAttribute.h"
#include "uikit/UIControlEvents.h"
#include "uikit/UIModalPresentationStyle.h"
#include "uikit/UIStoryboard.h"
#include "uikit/UIViewContentMode.h"

// Any thread (immutable once read).
// A storyboard file as the reader found it, every value checked and every reference resolved
// (UIStoryboardReader.cpp describes the file). Each element keeps `where`, the file, line and
// element ("Storyboard.storyboard:12: <button id=\"capture\">"), for the lines that name it.
struct UIStoryboard::Document {
    enum class ViewKind { view, imageView, button, label };
    enum class TextAlignment { left, center, right };
    using Color = std::array<CGFloat, 4>;  // red, green, blue, alpha from 0 to 1

    struct View {
        std::string where;
        ViewKind kind = ViewKind::view;
        std::string id;
        std::optional<CGRect> frame;
        std::optional<Color> backgroundColor;
        CGFloat alpha = 1;
        bool hidden = false;
        CGFloat cornerRadius = 0;
        bool clipsToBounds = false;
        std::string accessibilityIdentifier;
        // Given, or false for a view that a constraint places (is its first item).
        bool translatesAutoresizingMaskIntoConstraints = true;
        UIViewContentMode contentMode = UIViewContentMode::scaleToFill;  // image views
        std::string text;  // a button's title, a label's text
        std::optional<Color> textColor;
        std::optional<CGFloat> fontSize;
        bool bold = false;  // labels from here on
        TextAlignment textAlignment = TextAlignment::left;
        int numberOfLines = 1;
        std::vector<View> subviews;
    };
    // first.firstAttribute = second.secondAttribute + constant; no second: a dimension = constant.
    struct Constraint {
        std::string where;
        std::string first;
        NSLayoutAttribute firstAttribute = NSLayoutAttribute::width;
        std::optional<std::string> second;
        NSLayoutAttribute secondAttribute = NSLayoutAttribute::width;
        CGFloat constant = 0;
    };
    struct Outlet {
        std::string where;
        std::string property;
        std::string destination;  // a view's id
    };
    struct Action {
        std::string where;
        std::string selector;
        std::string source;  // a button's id
        UIControlEvents event = UIControlEvents::touchUpInside;
    };
    struct Scene {
        std::string where;
        std::string identifier;
        std::string customClass;   // empty: UIViewController
        std::string customModule;  // empty: none
        UIModalPresentationStyle modalPresentationStyle = UIModalPresentationStyle::automatic;
        View view;
        std::vector<Constraint> constraints;
        std::vector<Outlet> outlets;
        std::vector<Action> actions;

        // The name the object runtime knows the class by: "<module>.<class>" or "<class>".
        std::string runtimeClassName() const;
        // The scene's view with that id, or null.
        const View* viewWithId(const std::string& id) const;
    };

    std::string fileName;
    std::vector<Scene> scenes;

    // The scene with that identifier, or null.
    const Scene* scene(const std::string& identifier) const;
    // The runtime class name of a view kind ("UIImageView").
    static const char* className(ViewKind kind);
};
