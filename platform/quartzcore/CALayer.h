#pragma once

#include <memory>
#include <vector>

#include "coregraphics/CGColor.h"
#include "coregraphics/CGFloat.h"
#include "coregraphics/CGRect.h"

// Main thread.
// A rectangle of content in a tree of layers: a background colour, rounded corners, an opacity
// and sublayers drawn in order (the last in front), positioned in the superlayer's coordinates.
// A view's layer mirrors the view's frame, alpha and background colour.
class CALayer : public std::enable_shared_from_this<CALayer> {
public:
    static std::shared_ptr<CALayer> layer() { return std::make_shared<CALayer>(); }
    CALayer() = default;
    virtual ~CALayer() = default;
    CALayer(const CALayer&) = delete;
    CALayer& operator=(const CALayer&) = delete;

    CGRect frame() const { return frame_; }
    void setFrame(CGRect frame) { frame_ = frame; }
    // Origin zero, the frame's size.
    CGRect bounds() const { return CGRect{CGPointZero, frame_.size}; }
    CGFloat cornerRadius() const { return cornerRadius_; }
    void setCornerRadius(CGFloat radius) { cornerRadius_ = radius; }
    // 0 to 1; 1 by default.
    float opacity() const { return opacity_; }
    void setOpacity(float opacity) { opacity_ = opacity; }
    // None (transparent) by default.
    const CGColorRef& backgroundColor() const { return backgroundColor_; }
    void setBackgroundColor(CGColorRef color) { backgroundColor_ = std::move(color); }
    bool masksToBounds() const { return masksToBounds_; }
    void setMasksToBounds(bool masks) { masksToBounds_ = masks; }
    bool isHidden() const { return hidden_; }
    void setHidden(bool hidden) { hidden_ = hidden; }

    const std::vector<std::shared_ptr<CALayer>>& sublayers() const { return sublayers_; }
    std::shared_ptr<CALayer> superlayer() const { return superlayer_.lock(); }
    // Puts the layer in front of the existing sublayers, moving it from its old superlayer.
    void addSublayer(const std::shared_ptr<CALayer>& layer);
    void removeFromSuperlayer();

private:
    CGRect frame_ = CGRectZero;
    CGFloat cornerRadius_ = 0;
    float opacity_ = 1;
    CGColorRef backgroundColor_;
    bool masksToBounds_ = false;
    bool hidden_ = false;
    std::vector<std::shared_ptr<CALayer>> sublayers_;
    std::weak_ptr<CALayer> superlayer_;
};
