#pragma once

#include <memory>
#include <string>

#include "foundation/NSCoder.h"
#include "uikit/UIModalPresentationStyle.h"

class UIStoryboard;

// Main thread.
// The archive a storyboard hands to a scene's controller: which storyboard and scene it comes
// from and the scene's presentation style. UIViewController(coder) keeps them so that its view
// is later built from the scene.
class UIStoryboardCoder : public NSCoder {
public:
    UIStoryboardCoder(std::shared_ptr<UIStoryboard> storyboard, std::string sceneIdentifier,
                      UIModalPresentationStyle presentationStyle)
        : storyboard_(std::move(storyboard)),
          sceneIdentifier_(std::move(sceneIdentifier)),
          presentationStyle_(presentationStyle) {}

    const std::shared_ptr<UIStoryboard>& storyboard() const { return storyboard_; }
    const std::string& sceneIdentifier() const { return sceneIdentifier_; }
    UIModalPresentationStyle presentationStyle() const { return presentationStyle_; }

private:
    std::shared_ptr<UIStoryboard> storyboard_;
    std::string sceneIdentifier_;
    UIModalPresentationStyle presentationStyle_;
};
