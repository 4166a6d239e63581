// The four overlays as the simulated screen shows them, read back pixel by pixel: a translucent
// disc, a translucent rounded rectangle, an opaque stroked segment and a translucent filled
// triangle without an outline, on a white view.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

#include "Quorel/UIUtilities.h"
#include "foundation/NSValue.h"
#include "simulator/SimulatedScreen.h"
#include "support/ScreenPicture.h"
#include "uikit/UIColor.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

using Pixel = ScreenPicture::Pixel;

const Pixel kWhite{255, 255, 255};

class OverlaySnapshot : public testing::Test {
protected:
    void SetUp() override {
        window_->setRootViewController(controller_);
        window_->makeKeyAndVisible();
        canvas_ = controller_->view();
        canvas_->setBackgroundColor(UIColor::whiteColor());
    }
    void TearDown() override { SimulatedScreen::reset(); }

    void shoot() {
        picture_ = ScreenPicture::take();
        ASSERT_TRUE(picture_);
    }

    Pixel at(CGFloat x, CGFloat y) const { return picture_->at(x, y); }

    const std::shared_ptr<UIViewController> controller_ = std::make_shared<UIViewController>();
    const std::shared_ptr<UIWindow> window_ = UIWindow::create();
    std::shared_ptr<UIView> canvas_;
    std::optional<ScreenPicture> picture_;
};

// A point of the screen and the colour expected there.
struct Probe {
    CGPoint point;
    Pixel color;
    const char* what;
};

const Probe kProbes[] = {
    // Red at alpha 0.7 over white; the disc's diameter is 80, so its square's corners stay white.
    {{100, 100}, {255, 77, 77}, "disc centre"},
    {{100, 62}, {255, 77, 77}, "inside the disc near its top"},
    {{100, 57}, kWhite, "above the disc of radius 40"},
    {{63, 63}, kWhite, "corner of the disc's square"},
    // Blue at alpha 0.3; corners rounded by 10.
    {{270, 100}, {179, 179, 255}, "rectangle centre"},
    {{201, 100}, {179, 179, 255}, "left edge of the rectangle"},
    {{201, 61}, kWhite, "rounded corner of the rectangle"},
    // Opaque black, 6 wide, centred on y = 220.
    {{190, 218}, {0, 0, 0}, "on the segment"},
    {{190, 225}, kWhite, "below the segment"},
    {{30, 220}, kWhite, "before the segment's start"},
    // Green at alpha 0.3 inside the triangle, no outline; the rest of its container is clear.
    {{200, 340}, {179, 255, 179}, "inside the triangle"},
    {{200, 301}, {179, 255, 179}, "just inside the triangle's top edge"},
    {{120, 420}, kWhite, "beside the triangle in its container"},
};

TEST_F(OverlaySnapshot, ShowsTheFourOverlaysAsDrawn) {
    UIUtilities::addCircle({100, 100}, *canvas_, UIColor::redColor(), 80);
    UIUtilities::addRectangle(CGRectMake(200, 60, 140, 80), *canvas_, UIColor::blueColor());
    UIUtilities::addLineSegment({40, 220}, {340, 220}, *canvas_, UIColor::blackColor(), 6);
    UIUtilities::addShape(
        std::vector{NSValue::valueWithCGPoint({100, 300}), NSValue::valueWithCGPoint({300, 300}),
                    NSValue::valueWithCGPoint({200, 450})},
        *canvas_, UIColor::greenColor());
    shoot();

    for (const auto& probe : kProbes) {
        expectNear(at(probe.point.x, probe.point.y), probe.color, probe.what);
    }
}

}  // namespace
