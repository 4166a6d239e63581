/*
 * Tests the Auto Layout engine in a fixture window that holds one container view. Constraints are
 * built from anchors, activated, and solved by layoutIfNeeded(); layout() returns what that pass
 * writes to stderr, so each test can check that a pass stays silent or warns. Parameterized tables
 * give the constraints for each case and the frame or warning expected. Further tests cover image
 * and content sizes, ties across branches of the view tree, the constraint lists views report, and
 * the anchor misuses that end the program.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <memory>
#include <string>

#include "quartzcore/CALayer.h"
#include "support/StderrCapture.h"
#include "uikit/NSLayoutConstraint.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIWindow.h"

namespace {

// A bitmap of width x height pixels at four bytes each, every byte set to 0x80; at scale 2, a 300
// x 200 bitmap is a 150 x 100 point image.
std::shared_ptr<UIImage> imageOfPixels(std::size_t width, std::size_t height, CGFloat scale) {
    auto bitmap = CGImage::create(width, height, kCVPixelFormatType_32BGRA, width * 4,
                                  [&](std::uint8_t* bytes) {
                                      std::memset(bytes, 0x80, width * height * 4);
                                      return true;
                                  });
    return UIImage::imageWithCGImage(bitmap, scale);
}

// A window 390 x 844 holding a container at (20, 100), 300 x 400, that keeps its frame.
class LayoutTest : public testing::Test {
protected:
    // The container goes into the window before each test, so views placed in it share the window
    // as a common ancestor.
    void SetUp() override { window->addSubview(container); }

    std::shared_ptr<UIView> constrained(std::shared_ptr<UIView> view) {
        // Without this, the view's frame would turn into constraints of its own and clash with the
        // test's constraints.
        view->setTranslatesAutoresizingMaskIntoConstraints(false);
        // No case expects this frame, so a test can tell that the layout pass moved the view.
        view->setFrame(CGRectMake(1, 2, 3, 4));
        container->addSubview(view);
        return view;
    }

    // Runs a layout pass and returns what it wrote to standard error.
    std::string layout() {
        // The capture spans just this pass, so only its own warnings are returned.
        StderrCapture err;
        window->layoutIfNeeded();
        return err.text();
    }

    std::shared_ptr<UIWindow> window = UIWindow::create(CGRectMake(0, 0, 390, 844));
    std::shared_ptr<UIView> container = UIView::create(CGRectMake(20, 100, 300, 400));
};

TEST_F(LayoutTest, CentredAndAsWideAsItsContainerWithTheHeightOfItsImage) {
    auto imageView = UIImageView::create();
    imageView->setImage(imageOfPixels(300, 200, 2));  // 150 x 100 points
    constrained(imageView);
    NSLayoutConstraint::activateConstraints({
        imageView->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor()),
        imageView->centerYAnchor().constraintEqualToAnchor(container->centerYAnchor()),
        imageView->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor()),
        imageView->trailingAnchor().constraintEqualToAnchor(container->trailingAnchor()),
    });

    EXPECT_EQ(layout(), "");
    // Width 300 comes from the leading and trailing ties, and height 100 from the image's 200
    // pixels at scale 2. The centring gives y = 400 / 2 - 100 / 2 = 150.
    EXPECT_EQ(imageView->frame(), CGRectMake(0, 150, 300, 100));
    EXPECT_EQ(imageView->layer()->frame(), imageView->frame());
    EXPECT_EQ(container->frame(), CGRectMake(20, 100, 300, 400));

    // A new image brings a new height at the next pass.
    imageView->setImage(imageOfPixels(10, 80, 1));
    EXPECT_EQ(layout(), "");
    // 80 pixels at scale 1 give a height of 80, so the centring gives y = 200 - 40 = 160.
    EXPECT_EQ(imageView->frame(), CGRectMake(0, 160, 300, 80));
}

struct LayoutCase {
    const char* name;
    // Makes the constraints of `view` inside `container` and activates them.
    std::function<void(UIView& view, UIView& container)> constrain;
    CGRect expected;
};

// Frames are in the container's 300 x 400 bounds. The insets give x 5, y 10, width 300 - 5 - 15 =
// 280 and height 400 - 10 - 30 = 360. A 100 x 50 view centred with a 20 offset gives x 150 - 50 =
// 100 and y 200 + 20 - 25 = 195. A size 100 less than the container's, pinned bottom-right, gives
// 200 x 300 at (100, 100).
const LayoutCase kCases[] = {
    {"EdgesWithInsets",
     [](UIView& view, UIView& container) {
         NSLayoutConstraint::activateConstraints({
             view.topAnchor().constraintEqualToAnchor(container.topAnchor(), 10),
             view.bottomAnchor().constraintEqualToAnchor(container.bottomAnchor(), -30),
             view.leadingAnchor().constraintEqualToAnchor(container.leadingAnchor(), 5),
             view.trailingAnchor().constraintEqualToAnchor(container.trailingAnchor(), -15),
         });
     },
     CGRectMake(5, 10, 280, 360)},
    {"FixedSizeCentred",
     [](UIView& view, UIView& container) {
         NSLayoutConstraint::activateConstraints({
             view.widthAnchor().constraintEqualToConstant(100),
             view.heightAnchor().constraintEqualToConstant(50),
             view.centerXAnchor().constraintEqualToAnchor(container.centerXAnchor()),
             view.centerYAnchor().constraintEqualToAnchor(container.centerYAnchor(), 20),
         });
     },
     CGRectMake(100, 195, 100, 50)},
    {"SizeFromTheContainer",
     [](UIView& view, UIView& container) {
         NSLayoutConstraint::activateConstraints({
             view.widthAnchor().constraintEqualToAnchor(container.widthAnchor(), -100),
             view.heightAnchor().constraintEqualToAnchor(container.heightAnchor(), -100),
             view.trailingAnchor().constraintEqualToAnchor(container.trailingAnchor()),
             view.bottomAnchor().constraintEqualToAnchor(container.bottomAnchor()),
         });
     },
     CGRectMake(100, 100, 200, 300)},
};

// Prints only the case name, so a failure message names the case instead of dumping the struct's
// bytes.
void PrintTo(const LayoutCase& layout, std::ostream* out) {
    *out << layout.name;
}

class LayoutCaseTest : public LayoutTest, public testing::WithParamInterface<LayoutCase> {};

TEST_P(LayoutCaseTest, PlacesTheView) {
    auto view = constrained(UIView::create());
    GetParam().constrain(*view, *container);
    EXPECT_EQ(layout(), "");
    EXPECT_EQ(view->frame(), GetParam().expected);
}

// The case name becomes the last part of the test's name, as in
// Layouts/LayoutCaseTest.PlacesTheView/EdgesWithInsets.
INSTANTIATE_TEST_SUITE_P(Layouts, LayoutCaseTest, testing::ValuesIn(kCases),
                         [](const testing::TestParamInfo<LayoutCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LayoutTest, ViewsOfDifferentBranchesAreTiedInTheWindowsCoordinates) {
    // This view is a sibling of the container at (0, 600) in the window. The badge tied to it
    // lands at (0 - 20, 600 - 100) = (-20, 500) in the container's coordinates.
    auto other = UIView::create(CGRectMake(0, 600, 390, 100));
    window->addSubview(other);
    auto badge = constrained(UIView::create());
    NSLayoutConstraint::activateConstraints({
        badge->topAnchor().constraintEqualToAnchor(other->topAnchor()),
        badge->leadingAnchor().constraintEqualToAnchor(other->leadingAnchor()),
        badge->widthAnchor().constraintEqualToConstant(10),
        badge->heightAnchor().constraintEqualToConstant(10),
    });
    EXPECT_EQ(layout(), "");
    // In the container's coordinates: the container is at (20, 100).
    EXPECT_EQ(badge->frame(), CGRectMake(-20, 500, 10, 10));
}

TEST_F(LayoutTest, ButtonsAndLabelsTakeTheirContentSizeWhereNothingFixesIt) {
    auto button = UIButton::create();
    button->setTitle("Capture");
    constrained(button);
    // Only the centre x and the bottom are tied, so the width and the height must come from the
    // title's intrinsic size.
    NSLayoutConstraint::activateConstraints({
        button->centerXAnchor().constraintEqualToAnchor(container->centerXAnchor()),
        button->bottomAnchor().constraintEqualToAnchor(container->bottomAnchor(), -20),
    });
    EXPECT_EQ(layout(), "");
    CGSize size = button->intrinsicContentSize();
    EXPECT_GT(size.width, 0);
    CGRect frame = button->frame();
    // 150 is the container's centre x, and 380 is its bottom at 400 less the 20 inset.
    EXPECT_DOUBLE_EQ(frame.origin.x, 150 - size.width / 2);
    EXPECT_DOUBLE_EQ(frame.origin.y, 380 - size.height);
    EXPECT_EQ(frame.size, size);

    auto label = UILabel::create();
    label->setText("Capture Capture");
    // A longer text gives a wider intrinsic size, which shows that the size follows the content.
    EXPECT_GT(label->intrinsicContentSize().width, size.width);
}

struct UnresolvableCase {
    const char* name;
    bool keepsItsFrame;  // the view translates its autoresizing mask
    std::function<void(UIView& view, UIView& container)> constrain;
    const char* warning;
};

// Each case leaves the layout unsolvable in a different way; the expected warning names the view
// by its accessibility identifier "probe".
const UnresolvableCase kUnresolvable[] = {
    {"Contradiction", false,
     [](UIView& view, UIView& container) {
         NSLayoutConstraint::activateConstraints({
             view.widthAnchor().constraintEqualToConstant(100),
             view.widthAnchor().constraintEqualToAnchor(container.widthAnchor()),
             view.heightAnchor().constraintEqualToConstant(100),
             view.topAnchor().constraintEqualToAnchor(container.topAnchor()),
             view.leadingAnchor().constraintEqualToAnchor(container.leadingAnchor()),
         });
     },
     "Warning: Unable to simultaneously satisfy constraints: UIView \"probe\".width == 100 "
     "conflicts with the others; the frames are kept\n"},
    {"ConstraintOnAViewThatKeepsItsFrame", true,
     [](UIView& view, UIView&) {
         // The view still translates its autoresizing mask, so its frame already fixes its width,
         // and a width of 60 conflicts with it.
         view.widthAnchor().constraintEqualToConstant(60)->setActive(true);
     },
     "Warning: Unable to simultaneously satisfy constraints: UIView \"probe\".width == 60 "
     "conflicts with the others; the frames are kept\n"},
    {"Ambiguous", false,
     [](UIView& view, UIView& container) {
         // The horizontal position, the width and the top are fixed, but nothing sets the height.
         NSLayoutConstraint::activateConstraints({
             view.centerXAnchor().constraintEqualToAnchor(container.centerXAnchor()),
             view.widthAnchor().constraintEqualToConstant(10),
             view.topAnchor().constraintEqualToAnchor(container.topAnchor()),
         });
     },
     "Warning: Ambiguous layout: the height of UIView \"probe\" is not fixed by its "
     "constraints; the frames are kept\n"},
};

void PrintTo(const UnresolvableCase& layout, std::ostream* out) {
    *out << layout.name;
}

class UnresolvableLayoutTest : public LayoutTest,
                               public testing::WithParamInterface<UnresolvableCase> {};

TEST_P(UnresolvableLayoutTest, WarnsOnceAndKeepsTheFrames) {
    const UnresolvableCase& layoutCase = GetParam();
    auto view = UIView::create(CGRectMake(0, 0, 50, 50));
    view->setAccessibilityIdentifier("probe");
    // Added directly rather than through constrained(), so translation stays on and the frame
    // stays 50 x 50.
    if (layoutCase.keepsItsFrame) {
        container->addSubview(view);
    } else {
        constrained(view);
    }
    // Kept so the test can show that a failed pass leaves this frame as it was, and the
    // container's too.
    CGRect before = view->frame();
    layoutCase.constrain(*view, *container);
    EXPECT_EQ(layout(), layoutCase.warning);
    EXPECT_EQ(view->frame(), before);
    EXPECT_EQ(container->frame(), CGRectMake(20, 100, 300, 400));
}

INSTANTIATE_TEST_SUITE_P(Layouts, UnresolvableLayoutTest, testing::ValuesIn(kUnresolvable),
                         [](const testing::TestParamInfo<UnresolvableCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(LayoutTest, ViewsReportTheirActiveConstraints) {
    auto view = constrained(UIView::create());
    auto tie = view->leadingAnchor().constraintEqualToAnchor(container->leadingAnchor());
    EXPECT_TRUE(view->constraints().empty());
    tie->setActive(true);
    EXPECT_EQ(view->constraints(), std::vector<std::shared_ptr<NSLayoutConstraint>>{tie});
    EXPECT_EQ(container->constraints(), std::vector<std::shared_ptr<NSLayoutConstraint>>{tie});
    // Deactivating takes the constraint out of both lists, the view's and the container's.
    NSLayoutConstraint::deactivateConstraints({tie});
    EXPECT_FALSE(tie->isActive());
    EXPECT_TRUE(view->constraints().empty());
    EXPECT_TRUE(container->constraints().empty());

    // A view that goes takes its constraints out of the other views' layout.
    tie->setActive(true);
    // Once the view is removed and released, the constraint is no longer active and the container
    // stops listing it.
    view->removeFromSuperview();
    view.reset();
    EXPECT_FALSE(tie->isActive());
    EXPECT_TRUE(container->constraints().empty());
}

TEST(LayoutAnchorTest, TyingAnchorsOfDifferentAxesStopsTheProgram) {
    auto view = UIView::create();
    auto other = UIView::create();
    // Each misuse ends the process with a message that matches the pattern: a horizontal anchor
    // tied to a vertical anchor, a horizontal anchor tied to a size anchor, or a constant given to
    // a position anchor.
    EXPECT_DEATH(view->leadingAnchor().constraintEqualToAnchor(other->topAnchor()),
                 "different axes");
    EXPECT_DEATH(view->leadingAnchor().constraintEqualToAnchor(other->widthAnchor()),
                 "different axes");
    EXPECT_DEATH(view->topAnchor().constraintEqualToConstant(3), "only a width or a height");
}

}  // namespace
