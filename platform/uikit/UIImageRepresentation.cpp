/*
 * Turns an image's bitmap upright before handing it to the PNG or JPEG encoder; an image whose
 * bitmap cannot be turned gives an empty vector.
 */
#include "uikit/UIImageRepresentation.h"

#include "coregraphics/CGImageCodec.h"
#include "uikit/UIImageOrientationMap.h"

namespace {

// The image's bitmap turned to stand as a person sees it; the bitmap itself when it already does.
CGImageRef uprightBitmap(const std::shared_ptr<const UIImage>& image) {
    // Only 32-bit BGRA is handled, as the turn below copies fixed 4-byte pixels.
    if (!image || !image->CGImage() || image->CGImage()->pixelFormat() != kCVPixelFormatType_32BGRA) {
        return nullptr;
    }
    const CGImageRef& stored = image->CGImage();
    if (image->imageOrientation() == UIImageOrientation::up) {
        // Up needs no turn, so the same shared bitmap is returned, not a copy.
        return stored;
    }
    const std::size_t pixelBytes = 4;
    const UIImageOrientationMap shown(image->imageOrientation(), stored->width(), stored->height());
    // Upright rows are packed with no padding: width times 4 bytes.
    const std::size_t rowBytes = shown.uprightWidth() * pixelBytes;
    return CGImage::create(shown.uprightWidth(), shown.uprightHeight(), kCVPixelFormatType_32BGRA, rowBytes,
                           [&](std::uint8_t* pixels) {
                               // Reads the stored bitmap with its own row stride, which may differ
                               // from the packed upright rows.
                               shown.toUpright(stored->bytes(), stored->bytesPerRow(), pixelBytes, pixels, rowBytes);
                               return true;
                           });
}

}  // namespace

std::vector<std::uint8_t> UIImagePNGRepresentation(const std::shared_ptr<const UIImage>& image) {
    const CGImageRef upright = uprightBitmap(image);
    return upright ? CGImageEncodePNG(*upright) : std::vector<std::uint8_t>{};
}

std::vector<std::uint8_t> UIImageJPEGRepresentation(const std::shared_ptr<const UIImage>& image,
                                                    CGFloat compressionQuality) {
    const CGImageRef upright = uprightBitmap(image);
    return upright ? CGImageEncodeJPEG(*upright, compressionQuality) : std::vector<std::uint8_t>{};
}
