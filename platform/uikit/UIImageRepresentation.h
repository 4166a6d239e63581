#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "coregraphics/CGFloat.h"
#include "uikit/UIImage.h"

// Any thread.
// Files of an image for a host to keep or send: the picture as a person sees it (the image's
// orientation applied, mirrored ones too), its pixels as stored. Empty for no image, an empty
// image, or a bitmap that is not 32-bit BGRA.

// A PNG file, alpha kept.
std::vector<std::uint8_t> UIImagePNGRepresentation(const std::shared_ptr<const UIImage>& image);
// A JPEG file at `compressionQuality` from 0 (smallest) to 1 (best); alpha dropped.
std::vector<std::uint8_t> UIImageJPEGRepresentation(const std::shared_ptr<const UIImage>& image,
                                                    CGFloat compressionQuality);
