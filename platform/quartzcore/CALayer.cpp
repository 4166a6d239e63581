/*
 * Keeps the layer tree's links: a superlayer owns its sublayers strongly, and each sublayer points
 * back to it weakly.
 */
#include "quartzcore/CALayer.h"

#include <algorithm>

void CALayer::addSublayer(const std::shared_ptr<CALayer>& layer) {
    // Adding null, or adding a layer to itself, is ignored.
    if (!layer || layer.get() == this) {
        return;
    }
    auto keep = layer;  // `layer` may refer to the entry that removeFromSuperlayer erases
    keep->removeFromSuperlayer();
    sublayers_.push_back(keep);
    keep->superlayer_ = weak_from_this();
}

void CALayer::removeFromSuperlayer() {
    auto superlayer = superlayer_.lock();
    // The back link is cleared even when the superlayer has already gone, so the layer reads as
    // detached either way.
    superlayer_.reset();
    if (!superlayer) {
        return;
    }
    auto& siblings = superlayer->sublayers_;
    siblings.erase(std::remove_if(siblings.begin(), siblings.end(),
                                  [this](const std::shared_ptr<CALayer>& sibling) { return sibling.get() == this; }),
                   siblings.end());
}
