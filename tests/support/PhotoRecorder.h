#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "Quorel/QuorelImageDelegate.h"
#include "foundation/Thread.h"
#include "uikit/UIImage.h"

// Main thread.
// A host's delegate that keeps every photo it receives, notes whether each came on the main
// thread, and runs `onPhoto` inside the call.
class PhotoRecorder : public QuorelImageDelegate {
public:
    void retriveImage(const std::shared_ptr<UIImage>& image) override {
        allOnMainThread = allOnMainThread && Thread::isMainThread();
        photos.push_back(image);
        if (onPhoto) {
            onPhoto(image);
        }
    }

    std::vector<std::shared_ptr<UIImage>> photos;
    bool allOnMainThread = true;
    std::function<void(const std::shared_ptr<UIImage>&)> onPhoto;
};
