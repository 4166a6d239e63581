#pragma once

#include <string>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGSize.h"

class UIView;

// Main thread.
// Draws a laid-out tree of views and their layers with cairo as the screen shows them:
// background colours with rounded corners, image views by content mode (clipped to the view),
// button titles and label texts, shape layers' paths, opacity multiplied down the tree; hidden
// views and layers are skipped. Writes the picture as a PNG.
class SimulatedScreenRenderer {
public:
    // Views and layers of this alpha or less are not drawn (nor, on the simulated screen, take
    // touches), as on the platform's compositor.
    static constexpr CGFloat invisibleAlpha = 0.01;

    // Renders `root` at its frame's origin on a black screen of `size` points, `scale` pixels per
    // point. False, with nothing written, when the picture cannot be made or the file written.
    static bool renderToPNG(const UIView& root, CGSize size, CGFloat scale,
                            const std::string& path);
};
