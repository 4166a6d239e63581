/*
 * Draws a view tree to a PNG with cairo. renderToPNG makes a black surface of the size in pixels
 * and scales it so that everything after is drawn in points. Renderer then walks the tree: each
 * view or layer goes through drawBox, which moves to its frame, fades it as a group, fills the
 * background and clips. Inside that come the view's own image or text, its subviews, then its
 * sublayers, and shape paths for shape layers. cairo_save and cairo_restore bracket each box, so
 * translations add up only down the tree and never reach siblings.
 */
#include "simulator/SimulatedScreenRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "quartzcore/CAShapeLayer.h"
#include "uikit/TextMetrics.h"
#include "uikit/UIButton.h"
#include "uikit/UIColor.h"
#include "uikit/UIImageOrientationMap.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"

namespace {

using SurfacePointer = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;

// A NaN or infinite frame would make the translation invalid, so drawBox skips such layers and
// everything in them.
bool isFinite(CGRect rect) {
    return std::isfinite(rect.origin.x) && std::isfinite(rect.origin.y) &&
           std::isfinite(rect.size.width) && std::isfinite(rect.size.height);
}

// `text` with every byte that is not part of valid UTF-8 replaced by '?', as cairo draws
// nothing more once it meets an invalid string.
std::string validUTF8(const std::string& text) {
    // The lead byte sets how many bytes the sequence claims (1 to 4, or 0 when it cannot start
    // one). A NUL byte is rejected as well, since the text reaches cairo through c_str() and a NUL
    // would end it early.
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        auto byte = static_cast<unsigned char>(text[i]);
        std::size_t length = byte < 0x80           ? 1
                             : (byte >> 5) == 0x6  ? 2
                             : (byte >> 4) == 0xe  ? 3
                             : (byte >> 3) == 0x1e ? 4
                                                   : 0;
        // The sequence must fit in the rest of the string, and every following byte must be a
        // continuation byte (top bits 10). Example: a two-byte lead followed by 'A' fails, so '?'
        // is written and only one byte is skipped, and 'A' is kept on the next turn.
        bool valid = length > 0 && i + length <= text.size() && byte != 0;
        for (std::size_t k = 1; valid && k < length; ++k) {
            valid = (static_cast<unsigned char>(text[i + k]) >> 6) == 0x2;
        }
        // Overlong forms, surrogates and code points past U+10FFFF are invalid too.
        if (valid && length > 1) {
            auto next = static_cast<unsigned char>(text[i + 1]);
            valid = !(byte == 0xc0 || byte == 0xc1 || (byte == 0xe0 && next < 0xa0) ||
                      (byte == 0xed && next >= 0xa0) || (byte == 0xf0 && next < 0x90) ||
                      (byte == 0xf4 && next >= 0x90) || byte > 0xf4);
        }
        out.append(valid ? text.substr(i, length) : "?");
        // An invalid byte moves on by one, so no valid character after it is lost.
        i += valid ? length : 1;
    }
    return out;
}

// Borrows a cairo context that it neither creates nor destroys; renderToPNG owns it for the whole
// walk.
class Renderer {
public:
    explicit Renderer(cairo_t* cairo) : cairo_(cairo) {}

    // Its subviews in order, then its layer's sublayers in order: those are only the layers
    // added to it, never subviews' layers.
    void drawView(const UIView& view) {
        // The layer supplies the frame, hidden flag, background, corner radius and masking. The
        // opacity comes from the view's alpha, not the layer's own opacity.
        const CALayer& layer = *view.layer();
        drawBox(layer, view.alpha(), [&](CGSize size) {
            drawContent(view, size);
            for (const auto& subview : view.subviews()) {
                // Subviews come after the view's own content, so they lie in front of it. Their
                // frames are taken relative to this frame's origin, through the translation
                // drawBox has already made.
                drawView(*subview);
            }
            // Sublayers come last, so they cover the subviews.
            drawSublayers(layer);
        });
    }

private:
    // The part views and layers share: nothing for a hidden layer or one placed nowhere; else,
    // moved to the frame's origin, the background, a clip to the bounds when the layer masks to
    // them, then `drawInside` with the frame's size. Below full opacity all of it goes into a
    // group then laid on the picture with that opacity, so that the content fades as a whole.
    template <class DrawInside>
    void drawBox(const CALayer& layer, CGFloat opacity, const DrawInside& drawInside) {
        // A negative width or height is made positive by moving the origin: a frame at x 10 with
        // width -4 becomes x 6, width 4.
        CGRect frame = CGRectStandardize(layer.frame());
        // Clamping means an alpha of 1.5 draws with no group, and a negative alpha is skipped like
        // a transparent one.
        opacity = std::clamp<CGFloat>(opacity, 0, 1);
        if (layer.isHidden() || !isFinite(frame) ||
            opacity <= SimulatedScreenRenderer::invisibleAlpha) {
            return;
        }
        // Paired with the restore at the end, this undoes the translation, the clip and any font
        // or dash settings before the next sibling is drawn.
        cairo_save(cairo_);
        cairo_translate(cairo_, frame.origin.x, frame.origin.y);
        if (opacity < 1) {
            // Everything up to the pop goes into an offscreen group. A half-transparent view with
            // overlapping subviews then fades as one picture, and the overlaps do not show through
            // each other.
            cairo_push_group(cairo_);
        }
        // The background is filled before the clip is set, using the same rounded outline the clip
        // uses.
        drawBackground(layer.backgroundColor(), frame.size, layer.cornerRadius());
        if (layer.masksToBounds()) {
            roundedRectangle(frame.size, layer.cornerRadius());
            cairo_clip(cairo_);
        }
        drawInside(frame.size);
        if (opacity < 1) {
            cairo_pop_group_to_source(cairo_);
            // The group is laid down once with the box's opacity; nested groups multiply, so 0.5
            // inside 0.5 shows at 0.25.
            cairo_paint_with_alpha(cairo_, opacity);
        }
        cairo_restore(cairo_);
    }

    void setColor(const CGColor& color) {
        // Components go to cairo as they are; cairo clamps them to 0 through 1.
        cairo_set_source_rgba(cairo_, color.red(), color.green(), color.blue(), color.alpha());
    }

    void roundedRectangle(CGSize size, CGFloat radius) {
        // The radius is capped at half the shorter side: a 100 x 40 box with radius 30 uses 20 and
        // becomes a pill. A radius of zero or less gives a plain rectangle.
        radius = std::min({radius, size.width / 2, size.height / 2});
        if (radius <= 0) {
            cairo_rectangle(cairo_, 0, 0, size.width, size.height);
            return;
        }
        // Starts a new sub-path so the first arc is not joined by a line to a current point left
        // over from earlier.
        cairo_new_sub_path(cairo_);
        // The corners are drawn clockwise in cairo's y-down space, starting at the top-right;
        // cairo joins each arc to the last with a straight edge.
        cairo_arc(cairo_, size.width - radius, radius, radius, -M_PI / 2, 0);
        cairo_arc(cairo_, size.width - radius, size.height - radius, radius, 0, M_PI / 2);
        cairo_arc(cairo_, radius, size.height - radius, radius, M_PI / 2, M_PI);
        cairo_arc(cairo_, radius, radius, radius, M_PI, 3 * M_PI / 2);
        cairo_close_path(cairo_);
    }

    void drawBackground(const CGColorRef& color, CGSize size, CGFloat cornerRadius) {
        // No fill is made without a colour or with an empty size, so the path is not built either.
        if (!color || size.width <= 0 || size.height <= 0) {
            return;
        }
        roundedRectangle(size, cornerRadius);
        setColor(*color);
        cairo_fill(cairo_);
    }

    void drawSublayers(const CALayer& layer) {
        for (const auto& sublayer : layer.sublayers()) {
            drawLayer(*sublayer);
        }
    }

    void drawLayer(const CALayer& layer) {
        // The box size is unused because a shape's points are already in the layer's own
        // coordinates after drawBox's translation.
        drawBox(layer, layer.opacity(), [&](CGSize) {
            if (const auto* shape = dynamic_cast<const CAShapeLayer*>(&layer)) {
                drawShape(*shape);
            }
            drawSublayers(layer);
        });
    }

    void drawShape(const CAShapeLayer& shape) {
        if (!shape.path()) {
            return;
        }
        // Clears any path left in the context, so the shape starts from nothing.
        cairo_new_path(cairo_);
        for (const auto& element : shape.path()->elements()) {
            // Only the element with a non-finite point is dropped; the path goes on from the last
            // good point.
            if (!std::isfinite(element.point.x) || !std::isfinite(element.point.y)) {
                continue;
            }
            switch (element.type) {
                case CGPath::ElementType::moveToPoint:
                    cairo_move_to(cairo_, element.point.x, element.point.y);
                    break;
                case CGPath::ElementType::addLineToPoint:
                    cairo_line_to(cairo_, element.point.x, element.point.y);
                    break;
                case CGPath::ElementType::closeSubpath:
                    cairo_close_path(cairo_);
                    break;
            }
        }
        if (shape.fillColor()) {
            // Only the exact string "even-odd" selects even-odd filling; any other value fills by
            // winding.
            cairo_set_fill_rule(cairo_, shape.fillRule() == "even-odd" ? CAIRO_FILL_RULE_EVEN_ODD
                                                                       : CAIRO_FILL_RULE_WINDING);
            setColor(*shape.fillColor());
            // Keeps the path, so the stroke below outlines the same shape.
            cairo_fill_preserve(cairo_);
        }
        // No stroke is made without a colour or with a line width of zero or less.
        if (shape.strokeColor() && shape.lineWidth() > 0) {
            cairo_set_line_width(cairo_, shape.lineWidth());
            // Values other than the named ones fall back to butt caps and miter joins.
            cairo_set_line_cap(cairo_, shape.lineCap() == "round"    ? CAIRO_LINE_CAP_ROUND
                                       : shape.lineCap() == "square" ? CAIRO_LINE_CAP_SQUARE
                                                                     : CAIRO_LINE_CAP_BUTT);
            cairo_set_line_join(cairo_, shape.lineJoin() == "round"   ? CAIRO_LINE_JOIN_ROUND
                                        : shape.lineJoin() == "bevel" ? CAIRO_LINE_JOIN_BEVEL
                                                                      : CAIRO_LINE_JOIN_MITER);
            const auto& dashes = shape.lineDashPattern();
            // cairo puts the context into an error state for a negative dash or for one where
            // every dash is zero, and renderToPNG then returns false. Such patterns are therefore
            // drawn solid: {4, 0} dashes, while {0, 0} and {4, -1} draw solid.
            bool dashed =
                !dashes.empty() &&
                std::all_of(dashes.begin(), dashes.end(), [](CGFloat d) { return d >= 0; }) &&
                std::any_of(dashes.begin(), dashes.end(), [](CGFloat d) { return d > 0; });
            // The dash is also reset for solid lines, because a sublayer inherits the context of
            // its enclosing shape layer and would otherwise take on that layer's dash.
            cairo_set_dash(cairo_, dashed ? dashes.data() : nullptr,
                           dashed ? static_cast<int>(dashes.size()) : 0, 0);
            setColor(*shape.strokeColor());
            cairo_stroke_preserve(cairo_);
        }
        // Drops the path that the preserving fill and stroke kept, so it cannot reach later
        // drawing.
        cairo_new_path(cairo_);
    }

    void drawContent(const UIView& view, CGSize size) {
        // The checks run in order: image view, then button, then label. A button's title is always
        // one centred line at regular weight.
        if (const auto* imageView = dynamic_cast<const UIImageView*>(&view)) {
            drawImage(*imageView, size);
        } else if (const auto* button = dynamic_cast<const UIButton*>(&view)) {
            drawText(button->title(), button->fontSize(), false, button->titleColor(), size,
                     UILabel::Alignment::center, 1);
        } else if (const auto* label = dynamic_cast<const UILabel*>(&view)) {
            drawText(label->text(), label->fontSize(), label->isBold(), label->textColor(), size,
                     label->textAlignment(), label->numberOfLines());
        }
    }

    // Where the image lies in the view's bounds for the content mode.
    static CGRect imageRect(UIViewContentMode mode, CGSize bounds, CGSize image) {
        // Modes with no scaling (center and the edge and corner modes) keep the image's own size
        // in points.
        CGFloat width = image.width;
        CGFloat height = image.height;
        switch (mode) {
            case UIViewContentMode::scaleToFill:
            case UIViewContentMode::redraw:
                // Stretches the image over the whole bounds and returns early, so the placement
                // step does not apply.
                return CGRectMake(0, 0, bounds.width, bounds.height);
            case UIViewContentMode::scaleAspectFit:
            case UIViewContentMode::scaleAspectFill: {
                // Example: bounds 200 x 100 and image 50 x 50 give fit = min(4, 2) = 2, so 100 x
                // 100, and fill = 4, so 200 x 200.
                CGFloat fit = std::min(bounds.width / image.width, bounds.height / image.height);
                CGFloat fill = std::max(bounds.width / image.width, bounds.height / image.height);
                CGFloat scale = mode == UIViewContentMode::scaleAspectFit ? fit : fill;
                width *= scale;
                height *= scale;
                break;
            }
            default:
                break;
        }
        // Placement: -1 at the start edge, 0 centred, 1 at the end edge.
        int horizontal = 0;
        int vertical = 0;
        switch (mode) {
            case UIViewContentMode::top:
                vertical = -1;
                break;
            case UIViewContentMode::bottom:
                vertical = 1;
                break;
            case UIViewContentMode::left:
                horizontal = -1;
                break;
            case UIViewContentMode::right:
                horizontal = 1;
                break;
            case UIViewContentMode::topLeft:
                horizontal = -1, vertical = -1;
                break;
            case UIViewContentMode::topRight:
                horizontal = 1, vertical = -1;
                break;
            case UIViewContentMode::bottomLeft:
                horizontal = -1, vertical = 1;
                break;
            case UIViewContentMode::bottomRight:
                horizontal = 1, vertical = 1;
                break;
            default:
                break;
        }
        auto place = [](int where, CGFloat room, CGFloat length) {
            // Start gets 0, centre gets half the leftover room, end gets all of it. Fit in 200 x
            // 100 above gives x = (200 - 100) / 2 = 50. Fill gives y = (100 - 200) / 2 = -50,
            // which drawImage then clips.
            return (room - length) * (where + 1) / 2;
        };
        return CGRectMake(place(horizontal, bounds.width, width),
                          place(vertical, bounds.height, height), width, height);
    }

    // The image's bitmap turned upright, premultiplied for cairo; null when it has none.
    static SurfacePointer uprightSurface(const UIImage& image) {
        SurfacePointer none(nullptr, cairo_surface_destroy);
        const auto& bitmap = image.CGImage();
        // Only 32BGRA bitmaps are drawn; other formats, or no bitmap, return null and the view
        // shows only its background.
        if (!bitmap || bitmap->pixelFormat() != kCVPixelFormatType_32BGRA) {
            return none;
        }
        UIImageOrientationMap map(image.imageOrientation(), bitmap->width(), bitmap->height());
        SurfacePointer surface(
            cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(map.uprightWidth()),
                                       static_cast<int>(map.uprightHeight())),
            cairo_surface_destroy);
        // Creation fails for sizes cairo cannot hold, and the result is then null rather than an
        // error surface.
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            return none;
        }
        // cairo needs a flush before its pixels are written directly and mark_dirty after, so it
        // drops anything it has cached.
        cairo_surface_flush(surface.get());
        std::uint8_t* pixels = cairo_image_surface_get_data(surface.get());
        auto stride = static_cast<std::size_t>(cairo_image_surface_get_stride(surface.get()));
        map.toUpright(bitmap->bytes(), bitmap->bytesPerRow(), 4, pixels, stride);
        // Cairo's ARGB32 is B, G, R, A in memory on this machine, with colours premultiplied.
        for (std::size_t y = 0; y < map.uprightHeight(); ++y) {
            std::uint8_t* pixel = pixels + y * stride;
            for (std::size_t x = 0; x < map.uprightWidth(); ++x, pixel += 4) {
                for (int channel = 0; channel < 3; ++channel) {
                    // Multiplies by alpha and rounds to nearest: a channel of 200 at alpha 128
                    // gives (25600 + 127) / 255 = 100.
                    pixel[channel] =
                        static_cast<std::uint8_t>((pixel[channel] * pixel[3] + 127) / 255);
                }
            }
        }
        cairo_surface_mark_dirty(surface.get());
        return surface;
    }

    void drawImage(const UIImageView& view, CGSize size) {
        const auto& image = view.image();
        // An empty image or view is skipped, which also keeps imageRect and the scale below from
        // dividing by zero.
        if (!image || image->size().width <= 0 || image->size().height <= 0 || size.width <= 0 ||
            size.height <= 0) {
            return;
        }
        auto surface = uprightSurface(*image);
        if (!surface) {
            return;
        }
        CGRect rect = imageRect(view.contentMode(), size, image->size());
        cairo_save(cairo_);
        cairo_rectangle(cairo_, 0, 0, size.width, size.height);
        // The clip stops filled or unscaled images from spilling past the view's bounds.
        cairo_clip(cairo_);
        cairo_translate(cairo_, rect.origin.x, rect.origin.y);
        // Maps bitmap pixels onto the rect in points: a 300-pixel-wide bitmap placed 100 points
        // wide is scaled by 1/3.
        cairo_scale(cairo_, rect.size.width / cairo_image_surface_get_width(surface.get()),
                    rect.size.height / cairo_image_surface_get_height(surface.get()));
        cairo_set_source_surface(cairo_, surface.get(), 0, 0);
        // Chooses a smoothing filter for scaled images instead of cairo's faster one.
        cairo_pattern_set_filter(cairo_get_source(cairo_), CAIRO_FILTER_GOOD);
        cairo_paint(cairo_);
        cairo_restore(cairo_);
    }

    double advance(const std::string& text) {
        cairo_text_extents_t extents;
        cairo_text_extents(cairo_, text.c_str(), &extents);
        // The horizontal advance in the current font; drawText uses it to align each line.
        return extents.x_advance;
    }

    void drawText(const std::string& rawText, CGFloat fontSize, bool bold,
                  const std::shared_ptr<UIColor>& color, CGSize box, UILabel::Alignment alignment,
                  int maxLines) {
        // Nothing is drawn for empty text, no colour, or a font size that is zero, negative, NaN
        // or infinite.
        if (rawText.empty() || !color || fontSize <= 0 || !std::isfinite(fontSize)) {
            return;
        }
        cairo_save(cairo_);
        cairo_select_font_face(cairo_, "sans-serif", CAIRO_FONT_SLANT_NORMAL,
                               bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cairo_, fontSize);
        setColor(*color->CGColor());
        cairo_font_extents_t font;
        cairo_font_extents(cairo_, &font);
        // Broken into lines as the views measured themselves.
        auto textLines = TextMetrics(fontSize, bold).lines(validUTF8(rawText), box.width, maxLines);
        // Vertically centred, as labels and buttons place their text.
        double top = (box.height - font.height * static_cast<double>(textLines.size())) / 2;
        for (std::size_t i = 0; i < textLines.size(); ++i) {
            double width = advance(textLines[i]);
            // For a 100-point box and a 60-point line, x is 20 when centred, 40 when right-aligned
            // and 0 otherwise.
            double x = alignment == UILabel::Alignment::center  ? (box.width - width) / 2
                       : alignment == UILabel::Alignment::right ? box.width - width
                                                                : 0;
            // cairo places text by baseline, so the ascent is added to each line's top.
            cairo_move_to(cairo_, x, top + font.height * static_cast<double>(i) + font.ascent);
            cairo_show_text(cairo_, textLines[i].c_str());
        }
        cairo_restore(cairo_);
    }

    cairo_t* cairo_;
};

}  // namespace

bool SimulatedScreenRenderer::renderToPNG(const UIView& root, CGSize size, CGFloat scale,
                                          const std::string& path) {
    // Pixel sizes round up: 390 x 844 points at scale 3 give 1170 x 2532, and 390.5 points at
    // scale 1 give 391.
    double width = std::ceil(size.width * scale);
    double height = std::ceil(size.height * scale);
    // Stays within cairo's image size limit. The negated form also rejects NaN, because every
    // comparison with NaN is false.
    if (!(width >= 1 && height >= 1 && width <= 32767 && height <= 32767)) {
        return false;
    }
    SurfacePointer surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(width),
                                                      static_cast<int>(height)),
                           cairo_surface_destroy);
    cairo_t* cairo = cairo_create(surface.get());
    // An opaque black fill, so any area the views leave uncovered is black in the PNG.
    cairo_set_source_rgb(cairo, 0, 0, 0);
    cairo_paint(cairo);
    // From here on all drawing is in points.
    cairo_scale(cairo, scale, scale);
    Renderer(cairo).drawView(root);
    // The status is read before the context is destroyed, since any drawing error, such as an
    // invalid dash or a degenerate scale, is recorded there.
    bool drawn = cairo_status(cairo) == CAIRO_STATUS_SUCCESS;
    cairo_destroy(cairo);
    // The && means no file is written when drawing failed.
    return drawn && cairo_surface_write_to_png(surface.get(), path.c_str()) == CAIRO_STATUS_SUCCESS;
}
