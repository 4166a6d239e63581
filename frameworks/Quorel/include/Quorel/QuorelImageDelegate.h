#pragma once

#include <memory>

#include "Quorel/QuorelExport.h"
#include "uikit/UIImage.h"

// Main thread.
// What a host adopts to receive the approved photo. Any type may adopt it; the entry object
// holds the adopter through a std::shared_ptr (a value-type adopter: make_shared of a copy).
class QUOREL_EXPORT QuorelImageDelegate {
public:
    virtual ~QuorelImageDelegate() = default;

    // The approved photo, once per approval, on the main thread, before the framework's screens
    // are dismissed. Never null.
    virtual void retriveImage(const std::shared_ptr<UIImage>& image) = 0;
};
