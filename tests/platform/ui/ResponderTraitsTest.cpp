// SPDX-License-Identifier: GPL-3.0-or-later
// The responder chain, actions sent to no target, and traits.
#include <string>
#include <vector>

#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/ViewController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using ResponderTest = UiTest;
using TraitsTest = UiTest;

// A controller answering "cancel:" by noting its name.
class Answering : public ViewController {
public:
    Answering(std::string name, std::vector<std::string>& log) {
        registerAction("cancel:", [name, &log](Control&) { log.push_back(name); });
    }
};

// Counts trait changes and keeps the last traits it was told of.
template <class Base>
class TraitCounting : public Base {
public:
    int changes = 0;
    void traitCollectionDidChange(const TraitCollection&) override { ++changes; }
};

const char* kBar = R"({ "format": 1,
  "view": { "class": "View", "id": "root", "frame": [0, 0, 400, 300],
    "subviews": [ { "class": "Button", "id": "cancel", "frame": [10, 10, 80, 40] } ] },
  "actions": [ { "sender": "cancel", "events": ["touchUpInside"], "action": "cancel:", "target": "firstResponder" } ] })";

TEST_F(ResponderTest, ANilTargetedActionReachesTheNearestAnswererFromTheFirstResponder) {
    registerUiClasses();
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    auto root = make<Answering>("root", log);
    auto loaded = InterfaceFile::loadFromString(kBar, "Bar", root.get());
    ASSERT_TRUE(loaded);
    root->setView(loaded->root);
    auto child = make<Answering>("child", log);
    root->addChildViewController(child);
    child->view()->setFrame({0, 100, 400, 200});
    auto field = make<View>(Rect{10, 10, 100, 30});
    child->view()->addSubview(field);
    root->view()->addSubview(Ref<View>(child->view()));
    window->setRootViewController(root);

    // The chain: view, its controller, the superview, ..., the window, the application.
    std::vector<const Responder*> chain;
    for (const Responder* r = field.get(); r; r = r->nextResponder()) chain.push_back(r);
    EXPECT_EQ(chain, (std::vector<const Responder*>{field.get(), child->view(), child.get(), root->view(), root.get(),
                                                    window.get(), &Application::shared()}));

    auto tapCancel = [&] {
        window->dispatchTouch(1, TouchPhase::Began, {50, 30});
        window->dispatchTouch(1, TouchPhase::Ended, {50, 30});
    };
    ASSERT_TRUE(field->becomeFirstResponder());
    tapCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"child"})) << "the first responder's controller, not the file's owner";

    field->resignFirstResponder();  // no first responder: the walk starts at the sender
    tapCancel();
    EXPECT_EQ(log, (std::vector<std::string>{"child", "root"}));

    auto* button = dynamic_cast<Button*>(loaded->objects.at("cancel").get());
    ASSERT_TRUE(button);
    EXPECT_TRUE(Application::shared().sendAction("cancel:", *button));
    EXPECT_FALSE(Application::shared().sendAction("nobodyHasThis:", *button));
    field->becomeFirstResponder();
    EXPECT_FALSE(Application::shared().sendAction("nobodyHasThis:", *button));
    EXPECT_EQ(log.size(), 3u);
}

TEST_F(ResponderTest, AControllerWhoseViewIsOutOfTheTreePassesToItsPresenter) {
    auto window = makeWindow({400, 300}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto shown = make<ViewController>();
    root->presentViewController(shown, false);
    EXPECT_EQ(shown->nextResponder(), window.get());
    shown->view()->removeFromSuperview();
    EXPECT_EQ(shown->nextResponder(), root.get());
}

TEST_F(ResponderTest, AnActionTargetOtherThanTheFirstResponderIsRefused) {
    registerUiClasses();
    std::string text = kBar;
    text.replace(text.find("\"firstResponder\""), 16, "\"owner\"");
    Ref<Error> error;
    EXPECT_FALSE(InterfaceFile::loadFromString(text, "Bar", nullptr, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), InterfaceErrorInvalid);
}

TEST(TraitCollection, WindowsOfEachKind) {
    using S = UserInterfaceSizeClass;
    struct Case {
        Size size;
        bool phone;
        S horizontal, vertical;
        UserInterfaceIdiom idiom;
    } cases[] = {
        {{667, 375}, true, S::Compact, S::Compact, UserInterfaceIdiom::Phone},
        {{375, 667}, true, S::Compact, S::Regular, UserInterfaceIdiom::Phone},
        {{735, 414}, true, S::Compact, S::Compact, UserInterfaceIdiom::Phone},
        {{736, 414}, true, S::Regular, S::Compact, UserInterfaceIdiom::Phone},
        {{1024, 768}, false, S::Regular, S::Regular, UserInterfaceIdiom::Pad},
        {{320, 480}, false, S::Regular, S::Regular, UserInterfaceIdiom::Pad},
    };
    for (const Case& c : cases) {
        const TraitCollection t = TraitCollection::forWindow(c.size, 2, c.phone);
        EXPECT_EQ(t.horizontalSizeClass, c.horizontal) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(t.verticalSizeClass, c.vertical) << c.size.width << "x" << c.size.height;
        EXPECT_EQ(t.userInterfaceIdiom, c.idiom);
        EXPECT_EQ(t.displayScale, 2);
    }
}

TEST(TraitCollection, PressureIsAvailableOnlyWhereTheScreenSaysSo) {
    using F = ForceTouchCapability;
    EXPECT_EQ(TraitCollection::forWindow({1024, 768}, 2, false).forceTouchCapability, F::Unavailable);
    setScreenHasForceTouch(true);
    for (bool phone : {true, false})
        EXPECT_EQ(TraitCollection::forWindow({375, 667}, 2, phone).forceTouchCapability, F::Available) << phone;
    setScreenHasForceTouch(false);
    // An override that leaves it unknown keeps the window's; one that names it wins.
    const TraitCollection window = TraitCollection::forWindow({375, 667}, 2, true);
    EXPECT_EQ(window.overriddenBy({}).forceTouchCapability, F::Unavailable);
    TraitCollection pressure;
    pressure.forceTouchCapability = F::Available;
    EXPECT_EQ(window.overriddenBy(pressure).forceTouchCapability, F::Available);
}

TEST_F(TraitsTest, ChangesReachControllersAndViewsOnceEach) {
    setScreenIsPhone(true);
    auto window = makeWindow({375, 667}, 2);
    auto root = make<TraitCounting<ViewController>>();
    auto child = make<TraitCounting<ViewController>>();
    auto childView = make<TraitCounting<View>>();
    child->setView(childView);
    root->addChildViewController(child);
    root->view()->addSubview(childView);
    auto leaf = make<TraitCounting<View>>();
    childView->addSubview(leaf);
    window->setRootViewController(root);
    EXPECT_EQ(leaf->traitCollection(), TraitCollection::forWindow({375, 667}, 2, true));
    EXPECT_EQ(child->traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact);

    auto reset = [&] { root->changes = child->changes = childView->changes = leaf->changes = 0; };
    reset();
    window->resize({667, 375});  // a turn to landscape
    EXPECT_EQ(leaf->traitCollection().verticalSizeClass, UserInterfaceSizeClass::Compact);
    EXPECT_EQ((std::vector<int>{root->changes, child->changes, childView->changes, leaf->changes}),
              (std::vector<int>{1, 1, 1, 1}));

    reset();
    TraitCollection regular;
    regular.horizontalSizeClass = UserInterfaceSizeClass::Regular;
    root->setOverrideTraitCollection(regular, child.get());
    EXPECT_EQ((std::vector<int>{root->changes, child->changes, childView->changes, leaf->changes}),
              (std::vector<int>{0, 1, 1, 1}));
    EXPECT_EQ(leaf->traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Regular);
    EXPECT_EQ(leaf->traitCollection().verticalSizeClass, UserInterfaceSizeClass::Compact) << "the rest inherited";
    EXPECT_EQ(root->traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact);

    reset();
    root->setOverrideTraitCollection(regular, child.get());  // the same again: no change
    window->resize({700, 380});                              // still compact/compact
    EXPECT_EQ(child->changes + childView->changes + leaf->changes, 0);

    root->setOverrideTraitCollection(std::nullopt, child.get());
    EXPECT_EQ(leaf->traitCollection().horizontalSizeClass, UserInterfaceSizeClass::Compact);
    setScreenIsPhone(false);
}

}  // namespace
}  // namespace mixlo::test
