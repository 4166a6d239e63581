#pragma once

#include <memory>
#include <string>

#include "uikit/UIViewController.h"

class UIImage;
class UIImageView;
class UILabel;

// Main thread.
// The demo app's own screen, the root of its window: a title, a line of status and, once one
// is approved, the photo.
class HostViewController : public UIViewController {
public:
    void viewDidLoad() override;

    // Shows the approved photo with a line saying where it went.
    void showPhoto(const std::shared_ptr<UIImage>& photo, const std::string& caption);

private:
    std::shared_ptr<UILabel> status_;
    std::shared_ptr<UIImageView> photoView_;
};
