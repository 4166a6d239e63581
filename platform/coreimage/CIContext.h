#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>

#include "coregraphics/CGImage.h"
#include "coregraphics/CGRect.h"
#include "coreimage/CIImage.h"

// Settings of a context by name. This renderer takes pixels as they are and has nothing to tune, so every
// setting is accepted and none changes the result.
using CIContextOptions = std::map<std::string, std::string>;

// Any thread (holds no state that changes).
// Renders images into bitmaps. It reads 32-bit BGRA pixel buffers and takes their pixels as they
// are, with no colour change: an image of whole unpadded rows shares the buffer's bytes (pixel
// buffers are not written once shared), any other is a copy.
class CIContext {
public:
    CIContext() = default;
    // The options may be absent or empty.
    explicit CIContext(const std::optional<CIContextOptions>& options);

    // The pixels of `rect` (in the image's coordinates, origin at the lower left; widened to
    // whole pixels) as a new 32-bit BGRA image with unpadded rows. None when the rectangle is
    // empty, holds NaN or does not lie inside the image's extent, or when the image's buffer cannot
    // be read: absent, a pixel format other than 32-bit BGRA, zero width or height, rows too short
    // for the width, or fewer bytes than its rows need.
    CGImageRef createCGImage(const CIImage& image, CGRect rect) const;
    // The same; none for no image.
    CGImageRef createCGImage(const std::shared_ptr<const CIImage>& image, CGRect rect) const;
};
