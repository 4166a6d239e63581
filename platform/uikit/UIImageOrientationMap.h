#pragma once

#include <cstddef>
#include <cstdint>

#include "uikit/UIImageOrientation.h"

// Any thread (an immutable value).
// Where the pixels of a stored image show when it is shown with an orientation. The stored
// pixel shown at upright pixel (x, y) is (sx, sy) = (x0 + xx*x + xy*y, y0 + yx*x + yy*y); the
// upright image is the stored one for up, down and their mirrors, and has width and height
// exchanged for left, right and their mirrors.
//   up: as stored             down: turned half round
//   left: turned a quarter counter-clockwise   right: a quarter clockwise
//   upMirrored: flipped left to right          downMirrored: flipped top to bottom
//   leftMirrored: transposed                   rightMirrored: transposed across the other diagonal
class UIImageOrientationMap {
public:
    UIImageOrientationMap(UIImageOrientation orientation, std::size_t storedWidth, std::size_t storedHeight);

    std::size_t uprightWidth() const { return swapsAxes_ ? storedHeight_ : storedWidth_; }
    std::size_t uprightHeight() const { return swapsAxes_ ? storedWidth_ : storedHeight_; }
    bool swapsAxes() const { return swapsAxes_; }

    // The stored pixel shown at upright pixel (x, y).
    std::ptrdiff_t storedX(std::size_t x, std::size_t y) const { return x0_ + xx_ * sx(x) + xy_ * sx(y); }
    std::ptrdiff_t storedY(std::size_t x, std::size_t y) const { return y0_ + yx_ * sx(x) + yy_ * sx(y); }

    // Writes the upright image: `stored` has storedWidth x storedHeight pixels of
    // `bytesPerPixel` bytes in rows of `storedRowBytes`; `upright` receives uprightWidth x
    // uprightHeight pixels in rows of `uprightRowBytes`.
    void toUpright(const std::uint8_t* stored, std::size_t storedRowBytes, std::size_t bytesPerPixel,
                   std::uint8_t* upright, std::size_t uprightRowBytes) const;
    // The inverse: writes the stored image that shows as `upright` with this orientation.
    void fromUpright(const std::uint8_t* upright, std::size_t uprightRowBytes, std::size_t bytesPerPixel,
                     std::uint8_t* stored, std::size_t storedRowBytes) const;

private:
    static std::ptrdiff_t sx(std::size_t v) { return static_cast<std::ptrdiff_t>(v); }

    std::size_t storedWidth_;
    std::size_t storedHeight_;
    bool swapsAxes_ = false;
    std::ptrdiff_t x0_ = 0, xx_ = 1, xy_ = 0;
    std::ptrdiff_t y0_ = 0, yx_ = 0, yy_ = 1;
};
