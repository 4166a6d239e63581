#pragma once

#include <memory>
#include <string>
#include <vector>

#include "coregraphics/CGPath.h"
#include "quartzcore/CALayer.h"

// Main thread.
// A layer that draws a path in its own coordinates: filled (non-zero rule by default) and then
// stroked. Defaults as on the platform: fill opaque black, no stroke, line width 1, butt caps,
// miter joins, no dash.
class CAShapeLayer : public CALayer {
public:
    static std::shared_ptr<CAShapeLayer> layer() { return std::make_shared<CAShapeLayer>(); }

    const CGPathRef& path() const { return path_; }
    void setPath(CGPathRef path) { path_ = std::move(path); }
    // None means not filled / not stroked.
    const CGColorRef& fillColor() const { return fillColor_; }
    void setFillColor(CGColorRef color) { fillColor_ = std::move(color); }
    const CGColorRef& strokeColor() const { return strokeColor_; }
    void setStrokeColor(CGColorRef color) { strokeColor_ = std::move(color); }
    CGFloat lineWidth() const { return lineWidth_; }
    void setLineWidth(CGFloat width) { lineWidth_ = width; }
    // "butt", "round", "square".
    const std::string& lineCap() const { return lineCap_; }
    void setLineCap(std::string cap) { lineCap_ = std::move(cap); }
    // "miter", "round", "bevel".
    const std::string& lineJoin() const { return lineJoin_; }
    void setLineJoin(std::string join) { lineJoin_ = std::move(join); }
    const std::vector<CGFloat>& lineDashPattern() const { return lineDashPattern_; }
    void setLineDashPattern(std::vector<CGFloat> pattern) { lineDashPattern_ = std::move(pattern); }
    // "non-zero" or "even-odd".
    const std::string& fillRule() const { return fillRule_; }
    void setFillRule(std::string rule) { fillRule_ = std::move(rule); }

private:
    CGPathRef path_;
    CGColorRef fillColor_ = CGColor::create(0, 0, 0, 1);
    CGColorRef strokeColor_;
    CGFloat lineWidth_ = 1;
    std::string lineCap_ = "butt";
    std::string lineJoin_ = "miter";
    std::vector<CGFloat> lineDashPattern_;
    std::string fillRule_ = "non-zero";
};
