/*
 * Encodes each delivered image as PNG, writes it over the file at path_, and passes the image with
 * the outcome to the Written callback.
 */
#include "PhotoFileWriter.h"

#include <fstream>

#include "uikit/UIImageRepresentation.h"

PhotoFileWriter::PhotoFileWriter(std::string path, Written written)
    : path_(std::move(path)), written_(std::move(written)) {}

void PhotoFileWriter::retriveImage(const std::shared_ptr<UIImage>& image) {
    const auto png = UIImagePNGRepresentation(image);
    bool ok = false;
    // Empty data means encoding failed: no file is touched and the callback gets false.
    if (!png.empty()) {
        std::ofstream file(path_, std::ios::binary | std::ios::trunc);
        file.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
        // The stream's failure state persists, so this is true only if opening, writing and
        // flushing all succeeded.
        ok = static_cast<bool>(file.flush());
    }
    written_(image, ok);
}
