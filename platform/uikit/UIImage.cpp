/*
 * Makes images from a bitmap or from an encoded file, and gives their size in points once the
 * orientation is applied.
 */
#include "uikit/UIImage.h"

#include <filesystem>
#include <fstream>
#include <system_error>
#include <utility>
#include <vector>

#include "coregraphics/CGImageCodec.h"
#include "uikit/UIImageOrientationMap.h"

std::shared_ptr<UIImage> UIImage::imageWithCGImage(CGImageRef cgImage, CGFloat scale, UIImageOrientation orientation) {
    // An empty bitmap reference gives no image at all rather than an empty image.
    if (!cgImage) {
        return nullptr;
    }
    return std::make_shared<UIImage>(std::move(cgImage), scale, orientation);
}

std::shared_ptr<UIImage> UIImage::imageWithContentsOfFile(const std::string& path) {
    // No picture this platform decodes comes near this size; a larger file is not read at all.
    constexpr std::uintmax_t maxFileBytes = std::uintmax_t{1} << 30;
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error || size > maxFileBytes) {  // also a folder: it has no file size
        return nullptr;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened, or yields fewer bytes than its size, fails the read and gives
    // no image.
    if (!file.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return nullptr;
    }
    // When decoding fails, the empty bitmap makes imageWithCGImage return no image.
    return imageWithCGImage(CGImageCreateWithEncodedData(bytes.data(), bytes.size()));
}

UIImage::UIImage(CGImageRef cgImage, CGFloat scale, UIImageOrientation orientation)
    : cgImage_(std::move(cgImage)), scale_(scale), orientation_(orientation) {}

CGSize UIImage::size() const {
    if (!cgImage_) {
        return CGSizeZero;
    }
    // For example 200 by 100 pixels at scale 2 shown right gives 50 by 100 points, since the map
    // exchanges width and height.
    const UIImageOrientationMap shown(orientation_, cgImage_->width(), cgImage_->height());
    return CGSizeMake(static_cast<CGFloat>(shown.uprightWidth()) / scale_,
                      static_cast<CGFloat>(shown.uprightHeight()) / scale_);
}
