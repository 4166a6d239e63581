/*
 * Tests the class registry: lookup by name, sorted name listing, kind-of checks along the
 * superclass chain, making instances through the coder initializer, outlets and actions found
 * through superclasses, and replacement when a name is registered again. Two screen classes are
 * registered during static initialization, one deriving from the other, each adding one outlet and
 * one action. This lets the tests see entries inherited from the parent and confirm they do not
 * flow downwards.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "foundation/ClassRegistry.h"
#include "foundation/NSCoder.h"
#include "uikit/UIButton.h"
#include "uikit/UIImageView.h"
#include "uikit/UILabel.h"
#include "uikit/UIViewController.h"

namespace {

// A screen with an outlet and an action, and a subclass that adds its own of each.
class BaseScreen : public UIViewController {
public:
    using UIViewController::UIViewController;
    // The picture outlet stores through this setter and keeps the image view weakly.
    void setPicture(const std::shared_ptr<UIImageView>& view) { picture = view; }
    void tapped(const std::shared_ptr<NSObject>& sender) { tappedBy = sender; }

    // The registration gives outletOf no weak argument, and the test reads this outlet as weak.
    std::weak_ptr<UIImageView> picture;
    std::shared_ptr<NSObject> tappedBy;
};

class DerivedScreen : public BaseScreen {
public:
    using BaseScreen::BaseScreen;
    void setCaption(const std::shared_ptr<UILabel>& label) { caption = label; }
    // The sender is ignored; only the count changes.
    void pressed(const std::shared_ptr<NSObject>&) { ++presses; }

    std::shared_ptr<UILabel> caption;
    int presses = 0;
};

// Runs during static initialization. Because of &&, DerivedScreen is registered only if the base
// registration returned true. The derived entry has no prefix, so it is looked up as
// "DerivedScreen".
[[maybe_unused]] const bool registered =
    ClassRegistry::shared().registerClass(
        runtimeClassOf<BaseScreen>("RuntimeTest.BaseScreen", "UIViewController")
            .addOutlet("picture",
                       outletOf<BaseScreen, UIImageView>("UIImageView", &BaseScreen::setPicture))
            .addAction("tapped:", actionOf(&BaseScreen::tapped))) &&
    ClassRegistry::shared().registerClass(
        runtimeClassOf<DerivedScreen>("DerivedScreen", "RuntimeTest.BaseScreen")
            .addOutlet("caption", outletOf<DerivedScreen, UILabel>(
                                      "UILabel", &DerivedScreen::setCaption, false))
            .addAction("pressed:", actionOf(&DerivedScreen::pressed)));

// The list mixes library classes with DerivedScreen, which is registered above.
TEST(RuntimeTest, FindsClassesByTheirNames) {
    const auto& registry = ClassRegistry::shared();
    for (const char* name :
         {"NSObject", "UIView", "UIImageView", "UIButton", "UILabel", "UIControl",
          "UIViewController", "UIAlertController", "UIWindow", "DerivedScreen"}) {
        const RuntimeClass* runtimeClass = registry.classNamed(name);
        ASSERT_NE(runtimeClass, nullptr) << name;
        EXPECT_EQ(runtimeClass->name(), name);
    }
    EXPECT_EQ(registry.classNamed("UIButton")->superclassName(), "UIControl");
    EXPECT_EQ(registry.classNamed("NoSuchClass"), nullptr);
    auto names = registry.classNames();
    // classNames returns the names sorted.
    EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
    EXPECT_NE(std::find(names.begin(), names.end(), "RuntimeTest.BaseScreen"), names.end());
}

TEST(RuntimeTest, AnObjectIsOfItsClassAndItsSuperclassesOnly) {
    auto button = UIButton::create();
    EXPECT_TRUE(button->isKindOfClass("UIButton"));
    EXPECT_TRUE(button->isKindOfClass("UIControl"));
    EXPECT_TRUE(button->isKindOfClass("UIView"));
    EXPECT_TRUE(button->isKindOfClass("NSObject"));
    EXPECT_FALSE(button->isKindOfClass("UILabel"));
    EXPECT_FALSE(button->isKindOfClass("UIViewController"));
    EXPECT_FALSE(button->isKindOfClass("NoSuchClass"));
    EXPECT_EQ(button->className(), "UIButton");

    // className returns the registered name, such as "RuntimeTest.BaseScreen", not the C++ type
    // name.
    auto screen = std::make_shared<DerivedScreen>();
    EXPECT_TRUE(screen->isKindOfClass("RuntimeTest.BaseScreen"));
    EXPECT_EQ(screen->className(), "DerivedScreen");
    EXPECT_EQ(std::make_shared<BaseScreen>()->className(), "RuntimeTest.BaseScreen");
    EXPECT_FALSE(std::make_shared<BaseScreen>()->isKindOfClass("DerivedScreen"));
}

// DerivedScreen is built through the NSCoder constructor it inherits from UIViewController, by way
// of BaseScreen.
TEST(RuntimeTest, MakesInstancesThroughTheArchiveInitializer) {
    NSCoder coder;
    auto made = ClassRegistry::shared().classNamed("DerivedScreen")->makeWithCoder(coder);
    ASSERT_NE(made, nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<DerivedScreen>(made), nullptr);
    // Views have no archive initializer of their own.
    EXPECT_EQ(ClassRegistry::shared().classNamed("UIView")->makeWithCoder(coder), nullptr);
}

// DerivedScreen finds the picture outlet and tapped: action registered on BaseScreen.
TEST(RuntimeTest, OutletsAndActionsComeThroughTheSuperclassChain) {
    const RuntimeClass* derived = ClassRegistry::shared().classNamed("DerivedScreen");
    auto screen = std::make_shared<DerivedScreen>();

    const RuntimeClass::Outlet* picture = derived->outlet("picture");
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(picture->expectedClass, "UIImageView");
    EXPECT_TRUE(picture->weak);
    auto imageView = UIImageView::create();
    // set passes the object through the outlet's setter, so picture now refers to imageView.
    picture->set(*screen, imageView);
    EXPECT_EQ(screen->picture.lock(), imageView);

    const RuntimeClass::Outlet* caption = derived->outlet("caption");
    ASSERT_NE(caption, nullptr);
    EXPECT_FALSE(caption->weak);
    // An object of the wrong class is not stored.
    caption->set(*screen, UIButton::create());
    // The expected class is UILabel, so a UIButton is rejected and caption stays null.
    EXPECT_EQ(screen->caption, nullptr);

    auto sender = UIButton::create();
    // invoke calls the bound member function on screen with sender as its argument.
    derived->action("tapped:")->invoke(*screen, sender);
    derived->action("pressed:")->invoke(*screen, sender);
    EXPECT_EQ(screen->tappedBy, sender);
    EXPECT_EQ(screen->presses, 1);

    // Not downwards: the superclass does not have the subclass's entries.
    const RuntimeClass* base = ClassRegistry::shared().classNamed("RuntimeTest.BaseScreen");
    EXPECT_EQ(base->outlet("caption"), nullptr);
    EXPECT_EQ(base->action("pressed:"), nullptr);
    EXPECT_EQ(derived->action("missing:"), nullptr);
}

// An empty view subclass used only to register twice under one name.
class Replaceable : public UIView {};

TEST(RuntimeTest, ALaterRegistrationUnderTheSameNameReplacesTheFirst) {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(runtimeClassOf<Replaceable>("RuntimeTest.Replaceable", "UIView"));
    const RuntimeClass* first = registry.classNamed("RuntimeTest.Replaceable");
    registry.registerClass(
        runtimeClassOf<Replaceable>("RuntimeTest.Replaceable", "UIView")
            .addAction("again:",
                       RuntimeClass::Action{[](NSObject&, const std::shared_ptr<NSObject>&) {}}));
    const RuntimeClass* second = registry.classNamed("RuntimeTest.Replaceable");
    // After the second registration, lookup returns a different RuntimeClass, and it carries the
    // action added only the second time.
    EXPECT_NE(second, first);
    EXPECT_NE(second->action("again:"), nullptr);
    // Resolving an instance's class also follows the newer registration.
    EXPECT_EQ(registry.classOf(Replaceable()), second);
}

}  // namespace
