#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "uikit/NSLayoutAttribute.h"

class NSLayoutConstraint;
class UIView;

// Main thread.
// One layout pass over a tree of views. Each axis is solved on its own: every view has a
// position (in the root's coordinates) and a size; a view that translates its autoresizing mask
// keeps its frame, the active constraints between views of the tree tie the others, and a view's
// intrinsic content size fills in a size nothing else fixes. The pass sets frames only when both
// axes resolve; otherwise it writes one warning line to standard error and keeps them.
class ViewLayout {
public:
    explicit ViewLayout(UIView& root);

    // Sets the frames, or writes the warning and keeps them.
    void apply();

private:
    enum class Axis { horizontal, vertical };
    struct Placement {
        CGFloat position;
        CGFloat size;
    };
    // The placements along the axis, or the warning that explains why there are none.
    struct Solution {
        std::vector<Placement> placements;
        std::optional<std::string> warning;
    };
    Solution solve(Axis axis) const;

    // The views that take part, depth first, the root first: those that constraints place or
    // tie, and their superviews up to the root (views that merely keep their frames beneath
    // them do not matter).
    std::vector<UIView*> views_;
    std::vector<std::size_t> parents_;  // index of each view's superview (the root: itself)
    std::unordered_map<const UIView*, std::size_t> indices_;
    std::vector<NSLayoutConstraint*> constraints_;  // active, both ends in the tree
};
