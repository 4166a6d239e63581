// The simulated screen's picture of a small view tree, read back pixel by pixel.
#include <gtest/gtest.h>

#include <memory>
#include <optional>

#include "coregraphics/CGImage.h"
#include "quartzcore/CAShapeLayer.h"
#include "simulator/SimulatedScreen.h"
#include "support/ScreenPicture.h"
#include "uikit/UIBezierPath.h"
#include "uikit/UIColor.h"
#include "uikit/UIImage.h"
#include "uikit/UIImageView.h"
#include "uikit/UIScreen.h"
#include "uikit/UIViewController.h"
#include "uikit/UIWindow.h"

namespace {

using Pixel = ScreenPicture::Pixel;

// A 100 x 100 picture, red on its left half and blue on its right, shown with `orientation`.
std::shared_ptr<UIImage> halvesImage(UIImageOrientation orientation = UIImageOrientation::up) {
    // Each row is 400 bytes, 100 pixels of 4 bytes each. The callback fills every byte and returns
    // true. In this BGRA layout, byte 0 of a pixel is blue and byte 2 is red.
    auto bitmap =
        CGImage::create(100, 100, kCVPixelFormatType_32BGRA, 400, [](std::uint8_t* bytes) {
            for (int y = 0; y < 100; ++y) {
                for (int x = 0; x < 100; ++x) {
                    // The offset is row times 400 plus column times 4. For example, x 50 and y 1
                    // gives 400 + 200 = 600, the first pixel of the blue half on the second row.
                    std::uint8_t* pixel = bytes + y * 400 + x * 4;
                    bool left = x < 50;
                    pixel[0] = left ? 0 : 255;  // blue
                    pixel[1] = 0;
                    pixel[2] = left ? 255 : 0;  // red
                    pixel[3] = 255;
                }
            }
            return true;
        });
    // At scale 1 the image measures 100 by 100 points. The content-mode arithmetic in the image
    // test depends on this size.
    return UIImage::imageWithCGImage(bitmap, 1, orientation);
}

// Makes a view at `frame` with an opaque background. The components run from 0 to 1, so 1, 0, 0 is
// pure red.
std::shared_ptr<UIView> coloured(CGRect frame, double red, double green, double blue) {
    auto view = UIView::create(frame);
    view->setBackgroundColor(UIColor::colorWithRed(red, green, blue, 1));
    return view;
}

class SnapshotTest : public testing::Test {
protected:
    // The controller's view becomes the tree under test and is shown in a key window, so the
    // snapshot sees it. The white background is the colour that every empty spot is expected to
    // read.
    void SetUp() override {
        controller_ = std::make_shared<UIViewController>();
        window_ = UIWindow::create();
        window_->setRootViewController(controller_);
        window_->makeKeyAndVisible();
        root_ = controller_->view();
        root_->setBackgroundColor(UIColor::whiteColor());
    }
    // The simulated screen outlives the test object, so it is reset here; otherwise a window from
    // one test would still appear in the next test's snapshot.
    void TearDown() override { SimulatedScreen::reset(); }

    // Takes the snapshot and reads it back.
    void shoot() {
        // take() gives an empty optional when no picture can be made. The assertion then fails the
        // test instead of letting at() read nothing.
        picture_ = ScreenPicture::take();
        ASSERT_TRUE(picture_);
    }

    // The tests pass positions in the same units as the view frames. For example, (60, 60) lies
    // inside the frame that starts at (10, 10) with size 100.
    Pixel at(double x, double y) const { return picture_->at(x, y); }

    std::shared_ptr<UIViewController> controller_;
    std::shared_ptr<UIWindow> window_;
    std::shared_ptr<UIView> root_;
    std::optional<ScreenPicture> picture_;
};

// Expected colours are listed in red, green, blue order.
const Pixel white{255, 255, 255};
const Pixel red{255, 0, 0};
const Pixel green{0, 255, 0};
const Pixel blue{0, 0, 255};

TEST_F(SnapshotTest, IsAsLargeAsTheScreenInPixels) {
    shoot();
    CGRect screen = UIScreen::mainScreen()->bounds();
    CGFloat scale = UIScreen::mainScreen()->scale();
    // The screen size times the scale is cut to a whole number before it is compared with the
    // bitmap's width and height.
    EXPECT_EQ(picture_->bitmap().width(), static_cast<std::size_t>(screen.size.width * scale));
    EXPECT_EQ(picture_->bitmap().height(), static_cast<std::size_t>(screen.size.height * scale));
}

TEST_F(SnapshotTest, DrawsBackgroundsCornersOpacityAndHiddenViews) {
    root_->addSubview(coloured(CGRectMake(10, 10, 100, 100), 1, 0, 0));
    auto round = coloured(CGRectMake(150, 10, 100, 100), 0, 0, 1);
    // A radius of 50 on a 100-point square makes a circle centred at (200, 60). The point (152,
    // 12) is about 68 points from that centre, so it falls outside the circle and stays white.
    round->layer()->setCornerRadius(50);
    root_->addSubview(round);
    auto faded = coloured(CGRectMake(10, 150, 100, 100), 0, 0, 0);
    faded->setAlpha(0.5);
    // The green child covers x 10 to 60 on the root. The half alpha of its parent applies to the
    // child too.
    faded->addSubview(coloured(CGRectMake(0, 0, 50, 100), 0, 1, 0));
    root_->addSubview(faded);
    auto hidden = coloured(CGRectMake(150, 150, 100, 100), 1, 1, 0);
    hidden->setHidden(true);
    root_->addSubview(hidden);
    shoot();

    expectNear(at(60, 60), red, "opaque view");
    expectNear(at(5, 5), white, "outside every view");
    expectNear(at(200, 60), blue, "centre of the rounded view");
    expectNear(at(152, 12), white, "cut corner of the rounded view");
    // Black at alpha 0.5 over white gives 255 × 0.5 = 127.5, which reads as 127. Over the green
    // child, the red and blue channels blend the same way while green stays at 255. The two views
    // therefore fade as one group.
    expectNear(at(80, 200), {127, 127, 127}, "black at half alpha over white");
    expectNear(at(30, 200), {127, 255, 127}, "opaque green inside the half-alpha view");
    expectNear(at(200, 200), white, "hidden view");
}

TEST_F(SnapshotTest, LaysOutImagesByContentModeClippedToTheView) {
    // Aspect fit scales the 100 × 100 image by min(200/100, 100/100) = 1 and centres it. It spans
    // x 60 to 160, red up to 110 and blue after, and x 20 stays white.
    auto fit = UIImageView::create(CGRectMake(10, 300, 200, 100));
    fit->setContentMode(UIViewContentMode::scaleAspectFit);
    fit->setImage(halvesImage());
    root_->addSubview(fit);
    // Aspect fill scales by max(2, 1) = 2, giving 200 × 200. Centred, it runs from y 400 to 600,
    // but the view only shows y 450 to 550. Red covers x 10 to 110.
    auto fill = UIImageView::create(CGRectMake(10, 450, 200, 100));
    fill->setContentMode(UIViewContentMode::scaleAspectFill);
    fill->setImage(halvesImage());
    root_->addSubview(fill);
    auto turned = UIImageView::create(CGRectMake(250, 300, 100, 100));
    turned->setImage(halvesImage(UIImageOrientation::right));  // left half shown on top
    root_->addSubview(turned);
    shoot();

    expectNear(at(20, 350), white, "beside the fitted image");
    expectNear(at(80, 350), red, "fitted image, left half");
    expectNear(at(140, 350), blue, "fitted image, right half");
    expectNear(at(20, 500), red, "filled image, left half");
    expectNear(at(200, 500), blue, "filled image, right half");
    expectNear(at(100, 440), white, "the filled image is clipped above its view");
    expectNear(at(100, 560), white, "the filled image is clipped below its view");
    expectNear(at(300, 320), red, "an image turned right shows its left half on top");
    expectNear(at(300, 380), blue, "... and its right half below");
}

// A shape layer at `frame` holding a square from (10, 10) to (90, 90).
std::shared_ptr<CAShapeLayer> square(CGRect frame, CGColorRef fill, CGColorRef stroke,
                                     CGFloat lineWidth) {
    // Path points are in the layer's own coordinates, so the frame's origin shifts the whole
    // square by that amount.
    auto path = UIBezierPath::bezierPath();
    path->moveToPoint(CGPointMake(10, 10));
    path->addLineToPoint(CGPointMake(90, 10));
    path->addLineToPoint(CGPointMake(90, 90));
    path->addLineToPoint(CGPointMake(10, 90));
    path->closePath();
    auto shape = CAShapeLayer::layer();
    shape->setFrame(frame);
    shape->setPath(path->CGPath());
    // A null fill colour leaves the inside unpainted. The second layer below relies on this.
    shape->setFillColor(std::move(fill));
    shape->setStrokeColor(std::move(stroke));
    shape->setLineWidth(lineWidth);
    return shape;
}

TEST_F(SnapshotTest, DrawsShapeLayersWithFillAndStroke) {
    // This layer's square spans x 260 to 340 and y 610 to 690 on the root. The 8-point stroke
    // straddles the top edge and covers y 606 to 614, so y 607 is blue and y 603 is white.
    root_->layer()->addSublayer(square(CGRectMake(250, 600, 100, 100), CGColor::create(0, 1, 0, 1),
                                       CGColor::create(0, 0, 1, 1), 8));
    root_->layer()->addSublayer(
        square(CGRectMake(20, 600, 100, 100), nullptr, CGColor::create(1, 0, 0, 1), 4));
    shoot();

    expectNear(at(300, 650), green, "filled inside");
    expectNear(at(300, 610), blue, "stroked edge");
    expectNear(at(300, 607), blue, "the stroke is centred on the path");
    expectNear(at(300, 603), white, "beyond the stroke");
    expectNear(at(70, 610), red, "outline edge");
    expectNear(at(70, 650), white, "an unfilled outline");
}

}  // namespace
