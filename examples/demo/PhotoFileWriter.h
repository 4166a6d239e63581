#pragma once

#include <functional>
#include <memory>
#include <string>

#include "Quorel/QuorelImageDelegate.h"

// Main thread.
// The demo's delegate: writes each approved photo, turned upright, to a PNG file and tells the
// host whether that worked.
class PhotoFileWriter : public QuorelImageDelegate {
public:
    using Written = std::function<void(const std::shared_ptr<UIImage>& photo, bool written)>;

    PhotoFileWriter(std::string path, Written written);

    void retriveImage(const std::shared_ptr<UIImage>& image) override;

private:
    std::string path_;
    Written written_;
};
