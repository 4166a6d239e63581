/*
 * Lays out a view tree from its constraints by solving one set of linear equations per axis. The
 * constructor collects the views that take part and the usable active constraints, numbering the
 * views so that each comes after its superview. apply solves the horizontal axis, then the
 * vertical one, and sets the frames of constrained views relative to their superviews. Each view
 * has two unknowns per axis, a position relative to the root and a size; the root and views that
 * translate their autoresizing mask are pinned to their current frames. A contradiction or an
 * unfixed unknown prints one warning and leaves every frame unchanged.
 */
#include "uikit/ViewLayout.h"

#include <cstdio>
#include <unordered_set>

#include "foundation/Warning.h"
#include "uikit/LinearEquations.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIView.h"

namespace {

// Names attributes in warnings; a value outside the listed cases prints as a question mark.
const char* attributeName(NSLayoutAttribute attribute) {
    switch (attribute) {
        case NSLayoutAttribute::leading:
            return "leading";
        case NSLayoutAttribute::trailing:
            return "trailing";
        case NSLayoutAttribute::top:
            return "top";
        case NSLayoutAttribute::bottom:
            return "bottom";
        case NSLayoutAttribute::centerX:
            return "centerX";
        case NSLayoutAttribute::centerY:
            return "centerY";
        case NSLayoutAttribute::width:
            return "width";
        case NSLayoutAttribute::height:
            return "height";
    }
    return "?";
}

// Gives the class name, then the accessibility identifier in quotes when one is set, so a warning
// can point to the view.
std::string describe(const UIView& view) {
    std::string text = view.className();
    if (!view.accessibilityIdentifier().empty()) {
        text += " \"" + view.accessibilityIdentifier() + "\"";
    }
    return text;
}

// Written as first.attr == second.attr + constant, or first.attr == constant when there is no
// second item; %g drops trailing zeros, so a constant of 20.0 prints as 20.
std::string describe(const NSLayoutConstraint& constraint) {
    std::string text = describe(*constraint.firstItem()) + "." +
                       attributeName(constraint.firstAttribute()) + " == ";
    if (auto second = constraint.secondItem()) {
        text += describe(*second) + "." + attributeName(constraint.secondAttribute()) + " + ";
    }
    char constant[32];
    std::snprintf(constant, sizeof constant, "%g", constraint.constant());
    return text + constant;
}

}  // namespace

ViewLayout::ViewLayout(UIView& root) {
    // The whole tree, depth first, so that a view always comes after its superview.
    std::vector<UIView*> tree;
    std::vector<std::size_t> treeParents;
    std::unordered_map<const UIView*, std::size_t> treeIndices;
    // Each entry pairs a view with its parent's index in `tree`, and the root's parent is itself,
    // index 0. Subviews are pushed in reverse, so the first subview is popped first and the order
    // is preorder in subview order.
    std::vector<std::pair<UIView*, std::size_t>> pending{{&root, 0}};
    while (!pending.empty()) {
        auto [view, parent] = pending.back();
        pending.pop_back();
        treeIndices[view] = tree.size();
        tree.push_back(view);
        treeParents.push_back(parent);
        const auto& subviews = view->subviews();
        for (auto subview = subviews.rbegin(); subview != subviews.rend(); ++subview) {
            pending.emplace_back(subview->get(), tree.size() - 1);
        }
    }
    // The constraints between views of the tree, and the views that take part.
    std::vector<bool> takesPart(tree.size(), false);
    takesPart[0] = true;
    // A constraint met again on another view of the tree is skipped, so each constraint is counted
    // once.
    std::unordered_set<const NSLayoutConstraint*> seen;
    for (std::size_t i = 0; i < tree.size(); ++i) {
        takesPart[i] = takesPart[i] || !tree[i]->translatesAutoresizingMaskIntoConstraints();
        for (const auto& constraint : tree[i]->constraints()) {
            auto first = constraint->firstItem();
            auto second = constraint->secondItem();
            auto firstIndex = treeIndices.find(first.get());
            auto secondIndex = treeIndices.find(second.get());
            // A constraint is kept only if it is active, all its items are in this tree, and it
            // either relates two views or gives a width or height a constant. Example: width ==
            // 100 with no second item is kept; leading == 20 with no second item is dropped.
            bool inTree = first && firstIndex != treeIndices.end() &&
                          (!second || secondIndex != treeIndices.end());
            bool constantDimension = !second && isDimension(constraint->firstAttribute());
            if (constraint->isActive() && inTree && (second || constantDimension) &&
                seen.insert(constraint.get()).second) {
                constraints_.push_back(constraint.get());
                takesPart[firstIndex->second] = true;
                if (second) {
                    takesPart[secondIndex->second] = true;
                }
            }
        }
    }
    // Walking the preorder backwards reaches each child before its parent, so one pass marks every
    // ancestor of a view that takes part; each frame is set relative to its superview's solved
    // position, so those ancestors are needed.
    for (std::size_t i = tree.size(); i-- > 1;) {
        if (takesPart[i]) {
            takesPart[treeParents[i]] = true;
        }
    }
    // Compacting keeps the preorder, so each parent is numbered before its children and
    // indices_.at finds it; index 0 stays the root.
    for (std::size_t i = 0; i < tree.size(); ++i) {
        if (takesPart[i]) {
            indices_[tree[i]] = views_.size();
            views_.push_back(tree[i]);
            parents_.push_back(i == 0 ? 0 : indices_.at(tree[treeParents[i]]));
        }
    }
}

void ViewLayout::apply() {
    // A lone root with no constraints has nothing to solve.
    if (views_.size() == 1 && constraints_.empty()) {
        return;  // nothing placed by constraints
    }
    Solution horizontal = solve(Axis::horizontal);
    // The vertical axis is skipped once the horizontal one fails, so at most one warning is
    // printed and no frame changes.
    Solution vertical = horizontal.warning ? Solution{} : solve(Axis::vertical);
    if (auto warning = horizontal.warning ? horizontal.warning : vertical.warning) {
        printWarning(*warning);
        return;
    }
    for (std::size_t i = 1; i < views_.size(); ++i) {
        if (views_[i]->translatesAutoresizingMaskIntoConstraints()) {
            continue;
        }
        const Placement& x = horizontal.placements[i];
        const Placement& y = vertical.placements[i];
        const std::size_t parent = parents_[i];
        // Positions are relative to the root, so the superview's position is subtracted. Example:
        // a superview at x 20 and a view at x 50 give a frame origin x of 30.
        views_[i]->setFrame(CGRectMake(x.position - horizontal.placements[parent].position,
                                       y.position - vertical.placements[parent].position, x.size,
                                       y.size));
    }
}

ViewLayout::Solution ViewLayout::solve(Axis axis) const {
    const bool horizontal = axis == Axis::horizontal;
    // Unknowns are interleaved: view i's position is unknown 2i and its size is 2i + 1.
    auto position = [](std::size_t view) { return 2 * view; };
    auto size = [](std::size_t view) { return 2 * view + 1; };
    // An attribute of a view as a sum of its unknowns.
    auto termsOf = [&](std::size_t view, NSLayoutAttribute attribute,
                       double sign) -> LinearEquations::Terms {
        switch (attribute) {
            case NSLayoutAttribute::leading:
            case NSLayoutAttribute::top:
                return {{position(view), sign}};
            case NSLayoutAttribute::trailing:
            case NSLayoutAttribute::bottom:
                // trailing and bottom are position + size, and a center is position + size / 2;
                // sign -1 is used for the second item, moving it to the left side of the equation.
                return {{position(view), sign}, {size(view), sign}};
            case NSLayoutAttribute::centerX:
            case NSLayoutAttribute::centerY:
                return {{position(view), sign}, {size(view), sign / 2}};
            case NSLayoutAttribute::width:
            case NSLayoutAttribute::height:
                return {{size(view), sign}};
        }
        return {};
    };
    const char* positionName = horizontal ? "horizontal position" : "vertical position";
    const char* sizeName = horizontal ? "width" : "height";

    LinearEquations equations(2 * views_.size());
    // The root stays where it is; views that translate their autoresizing mask keep their frames.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        if (i > 0 && !views_[i]->translatesAutoresizingMaskIntoConstraints()) {
            continue;
        }
        CGRect frame = views_[i]->frame();
        // Each pinned view adds two equations: its position minus its superview's position equals
        // its frame origin, and its size equals its frame size. The root's position is 0, so all
        // positions are relative to the root.
        double offset = i == 0 ? 0 : (horizontal ? frame.origin.x : frame.origin.y);
        LinearEquations::Terms placed{{position(i), 1}};
        if (i > 0) {
            placed.emplace_back(position(parents_[i]), -1);
        }
        bool consistent =
            equations.add(placed, offset) != LinearEquations::Outcome::contradiction &&
            equations.add({{size(i), 1}}, horizontal ? frame.size.width : frame.size.height) !=
                LinearEquations::Outcome::contradiction;
        if (!consistent) {
            return {{},
                    "Warning: Unable to simultaneously satisfy constraints: the frame of " +
                        describe(*views_[i]) +
                        " conflicts with its constraints; the frames are kept"};
        }
    }
    for (const NSLayoutConstraint* constraint : constraints_) {
        // The first attribute alone decides the axis; a constraint on the other axis is handled by
        // the other call.
        if (isHorizontal(constraint->firstAttribute()) != horizontal) {
            continue;
        }
        // A constraint becomes first minus second equals constant. Example: with the root's width
        // pinned at 320, view.leading == root.leading + 20 gives p = 20, and view.trailing ==
        // root.trailing - 20 gives p + s - 320 = -20, so s = 280.
        auto terms =
            termsOf(indices_.at(constraint->firstItem().get()), constraint->firstAttribute(), 1);
        if (auto second = constraint->secondItem()) {
            auto secondTerms =
                termsOf(indices_.at(second.get()), constraint->secondAttribute(), -1);
            terms.insert(terms.end(), secondTerms.begin(), secondTerms.end());
        }
        if (equations.add(terms, constraint->constant()) ==
            LinearEquations::Outcome::contradiction) {
            return {{},
                    "Warning: Unable to simultaneously satisfy constraints: " +
                        describe(*constraint) + " conflicts with the others; the frames are kept"};
        }
    }
    // Intrinsic content size where nothing else fixes a size; it cannot contradict then.
    for (std::size_t i = 1; i < views_.size(); ++i) {
        if (views_[i]->translatesAutoresizingMaskIntoConstraints() ||
            equations.isDetermined(size(i))) {
            continue;
        }
        CGSize intrinsic = views_[i]->intrinsicContentSize();
        CGFloat metric = horizontal ? intrinsic.width : intrinsic.height;
        // A view with no intrinsic metric on this axis gets no size equation here, and the check
        // below reports it as ambiguous if nothing else fixes its size.
        if (metric != UIViewNoIntrinsicMetric) {
            equations.add({{size(i), 1}}, metric);
        }
    }
    Solution solution;
    // Every position and size must be fixed, the root's included; the first unfixed one, in view
    // order, names the view in the warning.
    for (std::size_t i = 0; i < views_.size(); ++i) {
        for (auto [unknown, name] :
             {std::pair{position(i), positionName}, std::pair{size(i), sizeName}}) {
            if (!equations.isDetermined(unknown)) {
                return {{},
                        std::string("Warning: Ambiguous layout: the ") + name + " of " +
                            describe(*views_[i]) +
                            " is not fixed by its constraints; the frames are kept"};
            }
        }
        solution.placements.push_back(
            Placement{equations.value(position(i)), equations.value(size(i))});
    }
    return solution;
}
