/*
 * Fills the six coefficients of the pixel map for each orientation, then copies pixels by stepping
 * pointers rather than computing each coordinate. toUpright reads stored pixels into upright order
 * and fromUpright writes along the same mapping the other way, so running one and then the other
 * with the same map gives back the original pixels.
 */
#include "uikit/UIImageOrientationMap.h"

#include <cstring>

UIImageOrientationMap::UIImageOrientationMap(UIImageOrientation orientation, std::size_t storedWidth,
                                             std::size_t storedHeight)
    : storedWidth_(storedWidth), storedHeight_(storedHeight) {
    // Last column and row indices; a zero width or height makes one of these -1, but then the copy
    // loops run no times.
    const std::ptrdiff_t w = sx(storedWidth) - 1;
    const std::ptrdiff_t h = sx(storedHeight) - 1;
    // Each case: sx = x0 + xx*x + xy*y, sy = y0 + yx*x + yy*y.
    switch (orientation) {
        case UIImageOrientation::up:
            break;
        case UIImageOrientation::down:
            x0_ = w, xx_ = -1, y0_ = h, yy_ = -1;
            break;
        case UIImageOrientation::upMirrored:
            x0_ = w, xx_ = -1;
            break;
        case UIImageOrientation::downMirrored:
            y0_ = h, yy_ = -1;
            break;
        // For 4 by 2 stored pixels (w 3, h 1) the upright image is 2 by 4: upright (0, 0) shows
        // stored (0, 1) and upright (1, 0) shows stored (0, 0).
        case UIImageOrientation::right:  // shown turned clockwise: (y, h - x)
            swapsAxes_ = true, xx_ = 0, xy_ = 1, y0_ = h, yx_ = -1, yy_ = 0;
            break;
        case UIImageOrientation::left:  // shown turned counter-clockwise: (w - y, x)
            swapsAxes_ = true, x0_ = w, xx_ = 0, xy_ = -1, yx_ = 1, yy_ = 0;
            break;
        case UIImageOrientation::leftMirrored:  // transposed: (y, x)
            swapsAxes_ = true, xx_ = 0, xy_ = 1, yx_ = 1, yy_ = 0;
            break;
        case UIImageOrientation::rightMirrored:  // (w - y, h - x)
            swapsAxes_ = true, x0_ = w, xx_ = 0, xy_ = -1, y0_ = h, yx_ = -1, yy_ = 0;
            break;
    }
}

void UIImageOrientationMap::toUpright(const std::uint8_t* stored, std::size_t storedRowBytes,
                                      std::size_t bytesPerPixel, std::uint8_t* upright,
                                      std::size_t uprightRowBytes) const {
    // Walk the stored image along the upright rows: one step per upright pixel.
    const std::ptrdiff_t stepX = (xx_ * sx(bytesPerPixel)) + (yx_ * sx(storedRowBytes));
    // One upright row down moves the stored pointer by xy pixels and yy rows; like the step for
    // one pixel right, it may be negative.
    const std::ptrdiff_t stepY = (xy_ * sx(bytesPerPixel)) + (yy_ * sx(storedRowBytes));
    // Starts at the stored pixel shown at upright (0, 0), which is (x0, y0).
    const std::uint8_t* rowStart = stored + x0_ * sx(bytesPerPixel) + y0_ * sx(storedRowBytes);
    for (std::size_t y = 0; y < uprightHeight(); ++y, rowStart += stepY) {
        std::uint8_t* out = upright + y * uprightRowBytes;
        const std::uint8_t* in = rowStart;
        for (std::size_t x = 0; x < uprightWidth(); ++x, in += stepX, out += bytesPerPixel) {
            // Pixels are copied as whole runs of bytesPerPixel bytes, so any pixel layout of that
            // size works; padding at the ends of rows is neither read nor written.
            std::memcpy(out, in, bytesPerPixel);
        }
    }
}

void UIImageOrientationMap::fromUpright(const std::uint8_t* upright, std::size_t uprightRowBytes,
                                        std::size_t bytesPerPixel, std::uint8_t* stored,
                                        std::size_t storedRowBytes) const {
    const std::ptrdiff_t stepX = (xx_ * sx(bytesPerPixel)) + (yx_ * sx(storedRowBytes));
    const std::ptrdiff_t stepY = (xy_ * sx(bytesPerPixel)) + (yy_ * sx(storedRowBytes));
    // Same start and steps as toUpright with reads and writes exchanged; each stored pixel is
    // written exactly once because the map is one-to-one.
    std::uint8_t* rowStart = stored + x0_ * sx(bytesPerPixel) + y0_ * sx(storedRowBytes);
    for (std::size_t y = 0; y < uprightHeight(); ++y, rowStart += stepY) {
        const std::uint8_t* in = upright + y * uprightRowBytes;
        std::uint8_t* out = rowStart;
        for (std::size_t x = 0; x < uprightWidth(); ++x, out += stepX, in += bytesPerPixel) {
            std::memcpy(out, in, bytesPerPixel);
        }
    }
}
