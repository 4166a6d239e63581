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
    // (The framework's own members: declared by the screens' implementer.)
};
