#pragma once

#include <memory>

class UIImage;
class UIView;

// Main thread.
// What a person sees of a screen's pictures: the first image shown in a view tree, depth first
// (the camera screen's preview, the review screen's photo). The demo and the flow tests read
// the framework's screens with it.
class ShownImage {
public:
    // None when no image view in the tree shows a picture.
    static std::shared_ptr<UIImage> in(const std::shared_ptr<UIView>& view);
};
