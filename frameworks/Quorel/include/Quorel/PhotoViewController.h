#pragma once

#include <memory>
#include <optional>
#include <string>

#include "Quorel/QuorelExport.h"
#include "foundation/Bundle.h"
#include "foundation/NSCoder.h"
#include "uikit/UIViewController.h"

class UIImage;
class UIImageView;

// Main thread.
// The review screen: shows the photo and offers retake and approve. A host may name the class
// and create one; only the framework gives it a photo.
class QUOREL_EXPORT PhotoViewController : public UIViewController {
public:
    PhotoViewController(std::optional<std::string> nibName, std::shared_ptr<Bundle> bundle);
    explicit PhotoViewController(const NSCoder& coder);

    void viewDidLoad() override;

private:
    friend class CameraViewController;         // hands over the photo
    friend class PhotoViewControllerRuntime;   // connects the outlet and sends the actions

    std::shared_ptr<UIImageView> userImgaeView() const;
    void setUserImgaeView(const std::shared_ptr<UIImageView>& view);
    const std::shared_ptr<UIImage>& image() const { return image_; }
    void setImage(std::shared_ptr<UIImage> image) { image_ = std::move(image); }
    void retakePressed(const std::shared_ptr<NSObject>& sender);
    void approvePressed(const std::shared_ptr<NSObject>& sender);

    std::weak_ptr<UIImageView> userImgaeView_;
    std::shared_ptr<UIImage> image_;
};
