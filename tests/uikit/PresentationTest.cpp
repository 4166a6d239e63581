/*
 * Tests modal presentation and dismissal of view controllers in the fixture's window, checking
 * three things: the order of calls in the shared log, which views the window holds, and the
 * presented frame. A parameterized suite runs one present-then-dismiss sequence per presentation
 * style. Only a covering style takes the presenter's view out of the window and logs its disappear
 * and appear calls. Other tests cover refusals, which print a warning to stderr, resolving
 * automatic to pageSheet, dismissing a chain from its root, releasing dismissed controllers, and a
 * dismissal that overtakes an unfinished presentation. Will-calls happen during the call, while
 * did-calls and completions appear only after WindowFixture::settle.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "WindowFixture.h"
#include "support/StderrCapture.h"
#include "uikit/UIScreen.h"
#include "uikit/UIView.h"

namespace {

using Log = RecordingViewController::Log;

// Looks only at the window's direct subviews, not deeper descendants.
bool inWindow(const std::shared_ptr<UIWindow>& window, const std::shared_ptr<UIView>& view) {
    const auto& subviews = window->subviews();
    return std::find(subviews.begin(), subviews.end(), view) != subviews.end();
}

// When coversPresenter is true, the presenter's view leaves the window and the presenter gets
// disappear calls. The expected frame starts at y = top and takes the window height minus top, so
// 56 in an 844-high window gives height 788.
struct StyleCase {
    const char* name;
    UIModalPresentationStyle style;
    bool coversPresenter;
    CGFloat top;  // of the presented view in the window
};

// Only fullScreen covers the presenter. The two sheet styles and automatic sit 56 below the top;
// overFullScreen fills the window but leaves the presenter beneath.
const StyleCase kStyles[] = {
    {"fullScreen", UIModalPresentationStyle::fullScreen, true, 0},
    {"overFullScreen", UIModalPresentationStyle::overFullScreen, false, 0},
    {"pageSheet", UIModalPresentationStyle::pageSheet, false, 56},
    {"formSheet", UIModalPresentationStyle::formSheet, false, 56},
    {"automatic", UIModalPresentationStyle::automatic, false, 56},
};

// gtest finds this overload by argument-dependent lookup and prints the case by name in failure
// messages instead of as raw bytes.
void PrintTo(const StyleCase& style, std::ostream* out) {
    *out << style.name;
}

class PresentationStyleTest : public WindowFixture,
                              public testing::WithParamInterface<StyleCase> {};

TEST_P(PresentationStyleTest, AppearanceCallsAndViewsFollowThePlatformsOrder) {
    const StyleCase& style = GetParam();
    auto presented = controller("B");
    presented->setModalPresentationStyle(style.style);

    // The completion captures log by reference and is expected only after settle, as the last
    // entry.
    root->presentViewController(presented, true, [&] { log->push_back("completion"); });
    // Linked and loaded at once; the will-calls during the call.
    EXPECT_EQ(root->presentedViewController(), presented);
    EXPECT_EQ(presented->presentingViewController(), root);
    // The view loads during the call, so viewDidLoad comes before any appearance call. Root's
    // will-disappear precedes B's will-appear only for the covering style.
    Log during = {"B.viewDidLoad"};
    if (style.coversPresenter) {
        during.push_back("root.viewWillDisappear");
    }
    during.push_back("B.viewWillAppear");
    EXPECT_EQ(*log, during);
    ASSERT_TRUE(presented->isViewLoaded());
    // The presented view is the last, frontmost subview of the window.
    EXPECT_EQ(window->subviews().back(), presented->view());
    EXPECT_EQ(presented->view()->frame(), CGRectMake(0, style.top, window->bounds().size.width,
                                                     window->bounds().size.height - style.top));

    // Settling runs the did-calls in order: B's did-appear, then root's did-disappear, then the
    // completion.
    WindowFixture::settle();
    Log finished = during;
    finished.push_back("B.viewDidAppear");
    if (style.coversPresenter) {
        finished.push_back("root.viewDidDisappear");
    }
    finished.push_back("completion");
    EXPECT_EQ(*log, finished);
    // For non-covering styles, root's view stays in the window beneath the presented one and still
    // counts as on screen.
    EXPECT_EQ(inWindow(window, root->view()), !style.coversPresenter);
    EXPECT_TRUE(presented->isOnScreen());
    EXPECT_EQ(root->isOnScreen(), !style.coversPresenter);

    log->clear();
    // Non-animated, so every entry carries the "(not animated)" suffix. Both links are cut at
    // once, before settling.
    presented->dismissViewControllerAnimated(false, [&] { log->push_back("completion"); });
    EXPECT_EQ(root->presentedViewController(), nullptr);
    EXPECT_EQ(presented->presentingViewController(), nullptr);
    Log dismissing = {"B.viewWillDisappear(not animated)"};
    if (style.coversPresenter) {
        dismissing.push_back("root.viewWillAppear(not animated)");
    }
    EXPECT_EQ(*log, dismissing);
    // The presenter is back beneath the view going away.
    EXPECT_TRUE(inWindow(window, root->view()));

    // After settling, root's did-appear comes before B's did-disappear, and the completion comes
    // last.
    WindowFixture::settle();
    if (style.coversPresenter) {
        dismissing.push_back("root.viewDidAppear(not animated)");
    }
    dismissing.push_back("B.viewDidDisappear(not animated)");
    dismissing.push_back("completion");
    EXPECT_EQ(*log, dismissing);
    EXPECT_FALSE(inWindow(window, presented->view()));
    // The window is back to holding exactly the root's view.
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{root->view()});
}

// Test names come from StyleCase::name, so each must be a valid gtest name; all five are.
INSTANTIATE_TEST_SUITE_P(Styles, PresentationStyleTest, testing::ValuesIn(kStyles),
                         [](const testing::TestParamInfo<StyleCase>& info) {
                             return std::string(info.param.name);
                         });

using PresentationTest = WindowFixture;

// No style is set beforehand, yet after presenting the style reads pageSheet.
TEST_F(PresentationTest, AutomaticResolvesToPageSheetWhenPresented) {
    auto presented = controller("B");
    root->presentViewController(presented, true, nullptr);
    EXPECT_EQ(presented->modalPresentationStyle(), UIModalPresentationStyle::pageSheet);
}

// A second presentation on a controller that is already presenting is refused. The first link
// stays, the second view is never loaded, and its completion never runs.
TEST_F(PresentationTest, RefusesWhileAlreadyPresenting) {
    auto first = controller("B");
    auto second = controller("C");
    root->presentViewController(first, true, nullptr);
    // Clearing here means the only entry after settling, B.viewDidAppear, belongs to the first
    // presentation finishing.
    log->clear();

    StderrCapture err;
    bool completed = false;
    root->presentViewController(second, true, [&] { completed = true; });
    EXPECT_EQ(err.text(),
              "Warning: Attempt to present UIViewController on UIViewController which is already "
              "presenting "
              "UIViewController\n");
    WindowFixture::settle();
    EXPECT_EQ(root->presentedViewController(), first);
    EXPECT_EQ(second->presentingViewController(), nullptr);
    EXPECT_FALSE(second->isViewLoaded());
    EXPECT_FALSE(completed);
    EXPECT_EQ(*log, (Log{"B.viewDidAppear"}));
}

// A presenter whose view is loaded but not under any window is refused, and the presented view
// stays unloaded.
TEST_F(PresentationTest, RefusesFromAControllerWhoseViewIsNotInAWindow) {
    auto detached = controller("A");
    detached->view();  // loaded, but in no window
    auto presented = controller("B");

    StderrCapture err;
    detached->presentViewController(presented, true, nullptr);
    EXPECT_EQ(err.text(),
              "Warning: Attempt to present UIViewController on UIViewController whose view is not "
              "in the window "
              "hierarchy\n");
    WindowFixture::settle();
    EXPECT_EQ(detached->presentedViewController(), nullptr);
    EXPECT_FALSE(presented->isViewLoaded());
}

// overFullScreen keeps root's view in the window. Presenting root back from the controller it
// presents is refused, only the warning's prefix is checked, and no link is made either way.
TEST_F(PresentationTest, RefusesAControllerThatIsAlreadyPresented) {
    auto presented = controller("B");
    presented->setModalPresentationStyle(UIModalPresentationStyle::overFullScreen);
    root->presentViewController(presented, true, nullptr);
    WindowFixture::settle();

    StderrCapture err;
    presented->presentViewController(root, true, nullptr);
    EXPECT_NE(err.text().find("Warning: Attempt to present"),
              std::string::npos);
    EXPECT_EQ(presented->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentingViewController(), nullptr);
}

// Each step uses fullScreen and settles before the next, so every presentation finishes and covers
// the one below.
TEST_F(PresentationTest, DismissingFromTheRootRemovesAChainOfThree) {
    std::vector<std::shared_ptr<RecordingViewController>> chain = {controller("A"), controller("B"),
                                                                   controller("C")};
    std::shared_ptr<UIViewController> presenter = root;
    for (const auto& next : chain) {
        next->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
        presenter->presentViewController(next, true, nullptr);
        WindowFixture::settle();
        presenter = next;
    }
    // Covering styles leave only the top controller's view in the window.
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{chain[2]->view()});
    // Weak pointers taken here show whether the controllers and views are freed. Dropping chain
    // and presenter next leaves the presentation links as their only owners.
    std::vector<std::weak_ptr<RecordingViewController>> released(chain.begin(), chain.end());
    std::vector<std::weak_ptr<UIView>> views;
    for (const auto& presented : chain) {
        views.push_back(presented->view());
    }
    chain.clear();
    presenter.reset();
    log->clear();

    bool completed = false;
    // Dismissing from root removes everything above it, and root's link is cut immediately.
    root->dismissViewControllerAnimated(true, [&] { completed = true; });
    EXPECT_EQ(root->presentedViewController(), nullptr);
    // Only what was on screen takes part: the top one leaves, the root comes back.
    EXPECT_EQ(*log, (Log{"C.viewWillDisappear", "root.viewWillAppear"}));
    WindowFixture::settle();
    // The middle controllers, never on screen, get no calls at all.
    EXPECT_EQ(*log, (Log{"C.viewWillDisappear", "root.viewWillAppear", "root.viewDidAppear",
                         "C.viewDidDisappear"}));
    EXPECT_TRUE(completed);
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{root->view()});
    // Every controller and view in the chain is freed after settling, so nothing but the links
    // held them.
    for (std::size_t i = 0; i < released.size(); ++i) {
        EXPECT_TRUE(released[i].expired()) << "controller " << i;
        EXPECT_TRUE(views[i].expired()) << "view " << i;
    }
}

// top presents nothing, so dismissing on it goes to its presenter middle, which removes only top;
// root still presents middle.
TEST_F(PresentationTest, APresentedControllerWithNothingAboveAsksItsPresenter) {
    auto middle = controller("B");
    auto top = controller("C");
    root->presentViewController(middle, true, nullptr);
    middle->presentViewController(top, true, nullptr);
    WindowFixture::settle();

    top->dismissViewControllerAnimated(true, nullptr);
    EXPECT_EQ(middle->presentedViewController(), nullptr);
    EXPECT_EQ(root->presentedViewController(), middle);
}

// The inner scope drops the test's strong reference, leaving the presentation link as the only
// owner.
TEST_F(PresentationTest, ADismissedControllerIsReleased) {
    std::weak_ptr<RecordingViewController> released;
    {
        auto presented = controller("B");
        released = presented;
        root->presentViewController(presented, true, nullptr);
    }
    WindowFixture::settle();
    ASSERT_FALSE(released.expired());  // the presenter holds it

    root->dismissViewControllerAnimated(true, nullptr);
    WindowFixture::settle();
    EXPECT_TRUE(released.expired());
}

// Dismissing before settling means the presentation's did-calls, B.viewDidAppear and
// root.viewDidDisappear, are never logged. The dismissal's calls follow straight after the
// presentation's will-calls.
TEST_F(PresentationTest, DismissingBeforeThePresentationFinishedSkipsTheOvertakenCalls) {
    auto presented = controller("B");
    presented->setModalPresentationStyle(UIModalPresentationStyle::fullScreen);
    root->presentViewController(presented, true, nullptr);
    root->dismissViewControllerAnimated(true, nullptr);
    WindowFixture::settle();
    EXPECT_EQ(*log, (Log{"B.viewDidLoad", "root.viewWillDisappear", "B.viewWillAppear",
                         "B.viewWillDisappear", "root.viewWillAppear", "root.viewDidAppear",
                         "B.viewDidDisappear"}));
    EXPECT_EQ(window->subviews(), std::vector<std::shared_ptr<UIView>>{root->view()});
}

// With nothing presented, the completion is not called and no appearance call is logged.
TEST_F(PresentationTest, DismissingWithNothingPresentedDoesNothing) {
    bool completed = false;
    root->dismissViewControllerAnimated(true, [&] { completed = true; });
    WindowFixture::settle();
    EXPECT_FALSE(completed);
    EXPECT_TRUE(log->empty());
}

}  // namespace
