#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "coregraphics/CGImage.h"

// Any thread.
// Reading and writing PNG and JPEG files for 32-bit BGRA images (libpng and libjpeg-turbo).

// The most pixels a decoded picture may have (256 MiB of BGRA); larger ones are refused
// before any pixel memory is taken.
inline constexpr std::size_t kCGImageMaxDecodedPixels = std::size_t{1} << 26;

// The picture in `data`, a PNG or a JPEG file (told apart by their signatures), as a 32-bit BGRA
// image with unpadded rows; none when the data is neither, is damaged or truncated, or holds
// more than kCGImageMaxDecodedPixels pixels.
CGImageRef CGImageCreateWithEncodedData(const std::uint8_t* data, std::size_t size);
// The same for data known to be PNG, or JPEG (JPEG pixels are opaque: alpha 255).
CGImageRef CGImageCreateWithPNGData(const std::uint8_t* data, std::size_t size);
CGImageRef CGImageCreateWithJPEGData(const std::uint8_t* data, std::size_t size);

// What both decoders share: a new 32-bit BGRA image with unpadded rows that `decode` writes;
// none when a side is zero, there are more than kCGImageMaxDecodedPixels pixels (checked before
// any pixel memory is taken) or `decode` returns false.
CGImageRef CGImageCreateDecoded(std::size_t width, std::size_t height,
                                const std::function<bool(std::uint8_t* pixels)>& decode);

// A PNG file of a 32-bit BGRA image, alpha kept; empty for an image of another pixel format.
std::vector<std::uint8_t> CGImageEncodePNG(const CGImage& image);
// A JPEG file of a 32-bit BGRA image (alpha dropped) at `quality` from 0 (smallest) to 1 (best);
// empty for an image of another pixel format.
std::vector<std::uint8_t> CGImageEncodeJPEG(const CGImage& image, CGFloat quality);
