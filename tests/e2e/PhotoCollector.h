#pragma once

#include <memory>
#include <vector>

#include "Quorel/QuorelImageDelegate.h"
#include "foundation/Thread.h"

// Main thread.
// A host's delegate that keeps every photo it receives and notes whether each came on the main
// thread.
class PhotoCollector : public QuorelImageDelegate {
public:
    void retriveImage(const std::shared_ptr<UIImage>& image) override {
        photos.push_back(image);
        allOnMainThread = allOnMainThread && Thread::isMainThread();
    }

    std::vector<std::shared_ptr<UIImage>> photos;
    bool allOnMainThread = true;
};
