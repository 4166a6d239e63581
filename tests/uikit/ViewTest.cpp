/*
 * Tests views, layers, the screen and windows: subview order and reparenting, the layer mirroring
 * view properties, sublayer reordering, finding the root window, a settable screen size, the
 * single key window, swapping the root view controller, and lazy loading of a controller's view.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "WindowFixture.h"
#include "quartzcore/CALayer.h"
#include "simulator/SimulatedDevice.h"
#include "uikit/UIApplication.h"
#include "uikit/UIColor.h"
#include "uikit/UIScreen.h"

namespace {

using Views = std::vector<std::shared_ptr<UIView>>;

// The last subview is the frontmost. Re-adding moves a view to the end, and adding it to another
// view takes it out of the old one.
TEST(ViewTest, AddingMovesAViewToTheFrontOfItsNewSuperview) {
    auto first = UIView::create();
    auto second = UIView::create();
    auto child = UIView::create(CGRectMake(1, 2, 3, 4));
    auto sibling = UIView::create();
    first->addSubview(child);
    first->addSubview(sibling);
    EXPECT_EQ(first->subviews(), (Views{child, sibling}));

    first->addSubview(child);  // again: to the front
    EXPECT_EQ(first->subviews(), (Views{sibling, child}));
    second->addSubview(child);
    EXPECT_EQ(first->subviews(), (Views{sibling}));
    EXPECT_EQ(child->superview(), second);
    EXPECT_TRUE(child->isDescendantOfView(*second));
    EXPECT_FALSE(child->isDescendantOfView(*first));

    // Puts sibling just before child in the list, so behind it.
    second->insertSubviewBelowSubview(sibling, *child);
    EXPECT_EQ(second->subviews(), (Views{sibling, child}));
    // Refused because second is child's superview, so child's subviews stay empty.
    child->addSubview(second);  // a view cannot hold its own ancestor
    EXPECT_TRUE(child->subviews().empty());

    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(second->subviews(), (Views{sibling}));
}

// bounds has a zero origin and the frame's size.
TEST(ViewTest, TheLayerMirrorsFrameAlphaBackgroundAndHidden) {
    auto view = UIView::create(CGRectMake(10, 20, 30, 40));
    EXPECT_EQ(view->bounds(), CGRectMake(0, 0, 30, 40));
    EXPECT_EQ(view->alpha(), 1);
    EXPECT_EQ(view->backgroundColor(), nullptr);
    EXPECT_EQ(view->layer()->backgroundColor(), nullptr);

    view->setFrame(CGRectMake(1, 2, 3, 4));
    view->setAlpha(0.7);
    view->setBackgroundColor(UIColor::redColor());
    view->setHidden(true);
    const auto& layer = view->layer();
    EXPECT_EQ(layer->frame(), CGRectMake(1, 2, 3, 4));
    EXPECT_EQ(view->alpha(), 0.7);
    // The layer's opacity is a float, so it is compared with EXPECT_FLOAT_EQ rather than exactly.
    EXPECT_FLOAT_EQ(layer->opacity(), 0.7f);
    ASSERT_NE(layer->backgroundColor(), nullptr);
    // redColor maps to the components (1, 0, 0, 1).
    EXPECT_EQ(*layer->backgroundColor(), CGColor(1, 0, 0, 1));
    EXPECT_TRUE(layer->isHidden());
    EXPECT_TRUE(view->isHidden());

    // Subviews are not sublayers: the layer holds only what was added to it.
    view->addSubview(UIView::create());
    EXPECT_TRUE(layer->sublayers().empty());
}

// The argument refers to the parent's own vector entry, and the parent is the layer's only owner.
// It must survive being removed so it can be appended, giving the order second, first with the
// same superlayer.
TEST(ViewTest, ALayerHeldOnlyByItsSuperlayerMovesToTheFront) {
    auto parent = CALayer::layer();
    parent->addSublayer(CALayer::layer());
    parent->addSublayer(CALayer::layer());
    const auto first = parent->sublayers()[0].get();
    const auto second = parent->sublayers()[1].get();

    // The argument is the superlayer's own entry, and the superlayer is its only owner.
    parent->addSublayer(parent->sublayers()[0]);
    ASSERT_EQ(parent->sublayers().size(), 2u);
    EXPECT_EQ(parent->sublayers()[0].get(), second);
    EXPECT_EQ(parent->sublayers()[1].get(), first);
    EXPECT_EQ(parent->sublayers()[1]->superlayer(), parent);
}

// window() is found by walking up to the root window, and is null when no window is above; a
// window's own window is itself.
TEST(ViewTest, AViewKnowsTheWindowAtTheRootOfItsTree) {
    auto window = UIWindow::create();
    auto container = UIView::create();
    auto leaf = UIView::create();
    container->addSubview(leaf);
    EXPECT_EQ(leaf->window(), nullptr);
    window->addSubview(container);
    EXPECT_EQ(leaf->window(), window);
    EXPECT_EQ(window->window(), window);
}

// Changing the size affects mainScreen bounds and the frames of new windows. reset restores
// 390x844 so later tests see the default.
TEST(ViewTest, TheScreenSizeIsSettableAndResets) {
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 390, 844));
    SimulatedDevice::setScreenSize(320, 568);
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 320, 568));
    EXPECT_EQ(UIWindow::create()->frame(), CGRectMake(0, 0, 320, 568));
    SimulatedDevice::reset();
    EXPECT_EQ(UIScreen::mainScreen()->bounds(), CGRectMake(0, 0, 390, 844));
}

using WindowTest = WindowFixture;

// windows lists each window once, in the order first made key, and only one window is key at a
// time.
TEST_F(WindowTest, OneKeyWindowAtATimeListedInTheOrderShown) {
    EXPECT_TRUE(window->isKeyWindow());
    EXPECT_EQ(UIApplication::sharedApplication()->keyWindow(), window);
    auto second = UIWindow::create();
    second->makeKeyAndVisible();
    EXPECT_TRUE(second->isKeyWindow());
    EXPECT_FALSE(window->isKeyWindow());
    using Windows = std::vector<std::shared_ptr<UIWindow>>;
    EXPECT_EQ(UIApplication::sharedApplication()->windows(), (Windows{window, second}));
    window->makeKeyAndVisible();  // listed once
    EXPECT_EQ(UIApplication::sharedApplication()->windows(), (Windows{window, second}));
    EXPECT_TRUE(window->isKeyWindow());
}

// The window's subview swaps at once. Root's calls come unanimated, and the did-calls wait for
// settle.
TEST_F(WindowTest, TheRootsViewFillsTheWindowAndAppears) {
    EXPECT_EQ(window->subviews(), Views{root->view()});
    EXPECT_EQ(root->view()->frame(), window->bounds());
    EXPECT_TRUE(root->isOnScreen());

    auto next = controller("next");
    window->setRootViewController(next);
    EXPECT_EQ(window->subviews(), Views{next->view()});
    settle();
    // Unlike a covering presentation, the old root's did-disappear comes before the new root's
    // did-appear.
    EXPECT_EQ(*log, (RecordingViewController::Log{
                        "root.viewWillDisappear(not animated)", "next.viewDidLoad",
                        "next.viewWillAppear(not animated)", "root.viewDidDisappear(not animated)",
                        "next.viewDidAppear(not animated)"}));
}

// No fixture is used here. The view loads on the first view() call, logs viewDidLoad exactly once,
// and later calls return the same view.
TEST(ViewControllerTest, LoadsAPlainViewTheSizeOfTheScreenOnFirstUse) {
    auto log = std::make_shared<RecordingViewController::Log>();
    auto controller = std::make_shared<RecordingViewController>("plain", log);
    EXPECT_FALSE(controller->isViewLoaded());
    EXPECT_EQ(controller->storyboard(), nullptr);
    const auto& view = controller->view();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(controller->isViewLoaded());
    EXPECT_EQ(view->frame(), UIScreen::mainScreen()->bounds());
    EXPECT_EQ(controller->view(), view);
    EXPECT_EQ(*log, RecordingViewController::Log{"plain.viewDidLoad"});
}

}  // namespace
