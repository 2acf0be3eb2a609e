// SPDX-License-Identifier: GPL-3.0-or-later
// Controllers in a headless window on the manual clock: appearance, containment, presentation, rotation.
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/NavigationController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewControllerTransitioning.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

using ViewControllerTest = UiTest;

// Writes "name will appear", "name did disappear", ... into a shared log.
class Logged : public ViewController {
public:
    Logged(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void viewWillAppear(bool a) override { add("will appear", a); }
    void viewDidAppear(bool a) override { add("did appear", a); }
    void viewWillDisappear(bool a) override { add("will disappear", a); }
    void viewDidDisappear(bool a) override { add("did disappear", a); }
    void willMoveToParentViewController(ViewController* p) override { log_.push_back(name_ + " will move" + to(p)); }
    void didMoveToParentViewController(ViewController* p) override { log_.push_back(name_ + " did move" + to(p)); }
    void willRotateToInterfaceOrientation(int o, double) override {
        log_.push_back(name_ + " will rotate " + std::to_string(o));
    }
    void didRotateFromInterfaceOrientation(int o) override {
        log_.push_back(name_ + " did rotate from " + std::to_string(o));
    }
    unsigned supportedInterfaceOrientations() const override { return supported; }
    unsigned supported = kAllOrientations;

private:
    void add(const char* what, bool animated) { log_.push_back(name_ + " " + what + (animated ? " animated" : "")); }
    static std::string to(ViewController* p) { return p ? " in" : " out"; }
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(ViewControllerTest, AppearanceReachesChildrenWhoseViewsAreInTheTree) {
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    auto root = make<Logged>("root", log);
    auto shown = make<Logged>("shown", log), aside = make<Logged>("aside", log);
    root->addChildViewController(shown);
    root->addChildViewController(aside);
    shown->didMoveToParentViewController(root.get());
    root->view()->addSubview(Ref<View>(shown->view()));
    (void)aside->view();  // loaded, but not in the root's tree
    EXPECT_EQ(log, (std::vector<std::string>{"shown will move in", "aside will move in", "shown did move in"}));
    log.clear();

    window->setRootViewController(root);
    EXPECT_EQ(log, (std::vector<std::string>{"root will appear", "shown will appear", "root did appear",
                                             "shown did appear"}));
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 400, 300}));
    window->resize({500, 320});
    EXPECT_EQ(root->view()->frame(), (Rect{0, 0, 500, 320})) << "the root view follows the window";
    log.clear();

    root->beginAppearanceTransition(true, false);  // already shown: nothing again
    EXPECT_TRUE(log.empty());
    window->setRootViewController(nullptr);
    EXPECT_EQ(log, (std::vector<std::string>{"root will disappear", "shown will disappear", "root did disappear",
                                             "shown did disappear"}));
    EXPECT_FALSE(root->view()->superview());
    log.clear();

    aside->willMoveToParentViewController(nullptr);
    aside->removeFromParentViewController();
    EXPECT_EQ(log, (std::vector<std::string>{"aside will move out", "aside did move out"}));
    EXPECT_EQ(root->childViewControllers().size(), 1u);
    EXPECT_FALSE(aside->parentViewController());
}

TEST_F(ViewControllerTest, PresentsFullScreenOrAsASheetAndDismisses) {
    struct Case {
        const char* what;
        PresentationStyle style;
        bool phone;
        Rect frame;
        bool covers;     // the presenter disappears
        Size preferred;  // the presented controller's wish
    } cases[] = {
        {"full screen", PresentationStyle::FullScreen, false, {0, 0, 1024, 768}, true, {}},
        {"full screen whatever it prefers", PresentationStyle::FullScreen, false, {0, 0, 1024, 768}, true, {480, 180}},
        {"sheet on a tablet", PresentationStyle::FormSheet, false, {242, 74, 540, 620}, false, {}},
        {"sheet of its preferred size", PresentationStyle::FormSheet, false, {272, 294, 480, 180}, false, {480, 180}},
        {"sheet on a phone", PresentationStyle::FormSheet, true, {0, 0, 1024, 768}, true, {480, 180}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        setScreenIsPhone(c.phone);
        std::vector<std::string> log;
        auto window = makeWindow({1024, 768}, 1);
        auto root = make<Logged>("root", log);
        window->setRootViewController(root);
        auto sheet = make<Logged>("sheet", log);
        sheet->setModalPresentationStyle(c.style);
        sheet->setPreferredContentSize(c.preferred);
        log.clear();
        bool presented = false;
        root->presentViewController(sheet, true, [&] { presented = true; });
        Transaction::flush();
        EXPECT_EQ(root->presentedViewController(), sheet.get());
        EXPECT_EQ(sheet->presentingViewController(), root.get());
        EXPECT_EQ(sheet->view()->frame(), c.frame);
        // Half way through the 0.3 s slide up from below the window (the curve is symmetric).
        double halfY = (768 + c.frame.origin.y) / 2 + c.frame.size.height / 2;
        EXPECT_NEAR(sheet->view()->layer().presentationState(now() + 0.15).position.y, halfY, 1e-6);
        advance(0.29);
        EXPECT_FALSE(presented);
        advance(0.05);
        EXPECT_TRUE(presented);
        std::vector<std::string> expected =
            c.covers ? std::vector<std::string>{"root will disappear animated", "sheet will appear animated",
                                                "sheet did appear animated", "root did disappear animated"}
                     : std::vector<std::string>{"sheet will appear animated", "sheet did appear animated"};
        EXPECT_EQ(log, expected);
        EXPECT_EQ(root->view()->isHidden(), c.covers) << "a covered presenter is not drawn";
        log.clear();

        bool dismissed = false;
        sheet->dismissViewControllerAnimated(false, [&] { dismissed = true; });  // asks its presenter
        EXPECT_TRUE(dismissed);
        expected = c.covers ? std::vector<std::string>{"sheet will disappear", "root will appear",
                                                       "sheet did disappear", "root did appear"}
                            : std::vector<std::string>{"sheet will disappear", "sheet did disappear"};
        EXPECT_EQ(log, expected);
        EXPECT_FALSE(sheet->view()->superview());
        EXPECT_FALSE(root->view()->isHidden());
        EXPECT_FALSE(root->presentedViewController());
        window->setRootViewController(nullptr);
    }
    setScreenIsPhone(false);
}

// Keeps the context of the dismissal it is asked to animate; the test ends it.
class HeldAnimator : public Object,
                     public ViewControllerTransitioningDelegate,
                     public ViewControllerAnimatedTransitioning {
public:
    ViewControllerAnimatedTransitioning* animationControllerForDismissedController(ViewController&) override {
        return this;
    }
    double transitionDuration(const ViewControllerTransitionContext&) override { return 1; }
    void animateTransition(const ViewControllerTransitionContext& c) override { held.emplace(c); }
    std::optional<ViewControllerTransitionContext> held;
};

TEST_F(ViewControllerTest, AnAnimatedDismissalWithACustomAnimatorEndsWhenTheAnimatorCompletesIt) {
    std::vector<std::string> log;
    auto window = makeWindow({320, 480}, 1);
    auto root = make<Logged>("root", log);
    auto shown = make<Logged>("shown", log);
    window->setRootViewController(root);
    root->presentViewController(shown, false);
    auto animator = make<HeldAnimator>();
    setTransitioningDelegate(*shown, animator);
    log.clear();

    int dismissed = 0;
    root->dismissViewControllerAnimated(true, [&] { ++dismissed; });
    ASSERT_TRUE(animator->held);
    EXPECT_EQ(&animator->held->fromViewController(), shown.get());
    EXPECT_EQ(&animator->held->toViewController(), root.get());
    EXPECT_EQ(&animator->held->containerView(), window.get());
    advance(1.0);
    EXPECT_EQ(dismissed, 0) << "no slide of its own: the animator decides when it ends";
    EXPECT_TRUE(shown->view()->superview());
    EXPECT_FALSE(root->presentedViewController()) << "the presenter is free for the next one at once";

    const ViewControllerTransitionContext copy = *animator->held;
    copy.completeTransition(true);
    animator->held->completeTransition(true);
    EXPECT_EQ(dismissed, 1) << "once, whichever copy ends it";
    EXPECT_FALSE(shown->view()->superview());
    EXPECT_EQ(log, (std::vector<std::string>{"shown will disappear animated", "root will appear animated",
                                             "shown did disappear animated", "root did appear animated"}));

    // Without animation the standard dismissal runs and the animator is not asked.
    animator->held.reset();
    root->presentViewController(shown, false);
    root->dismissViewControllerAnimated(false);
    EXPECT_FALSE(animator->held);
    EXPECT_FALSE(shown->view()->superview());
    window->setRootViewController(nullptr);
}

TEST_F(ViewControllerTest, RefusedPresentationsWarnAndChangeNothing) {
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    auto root = make<Logged>("root", log);
    window->setRootViewController(root);
    auto first = make<ViewController>(), second = make<ViewController>(), loose = make<ViewController>();
    root->presentViewController(first, false);
    LogCapture capture;
    root->presentViewController(second, false);
    loose->presentViewController(second, false);
    ASSERT_EQ(capture.lines.size(), 2u);
    EXPECT_NE(capture.lines[0].find("already presenting"), std::string::npos) << capture.lines[0];
    EXPECT_NE(capture.lines[1].find("not in the window hierarchy"), std::string::npos) << capture.lines[1];
    EXPECT_EQ(root->presentedViewController(), first.get());
    EXPECT_FALSE(second->presentingViewController());
    root->dismissViewControllerAnimated(false);
    root->dismissViewControllerAnimated(false);  // nothing left to dismiss
    EXPECT_FALSE(root->presentedViewController());
    window->setRootViewController(nullptr);
}

// A panel inside a presented navigation controller reaches the presenter
// through its parents, so it can dismiss the whole stack.
TEST_F(ViewControllerTest, ControllersInsideAPresentedOneAnswerItsPresenter) {
    auto window = makeWindow({400, 300}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto panel = make<ViewController>();
    auto stack = make<NavigationController>(panel);
    EXPECT_FALSE(panel->presentingViewController());
    root->presentViewController(stack, false);
    EXPECT_EQ(panel->presentingViewController(), root.get());
    EXPECT_EQ(stack->presentingViewController(), root.get());
    bool done = false;
    panel->dismissViewControllerAnimated(false, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_FALSE(panel->presentingViewController());
    window->setRootViewController(nullptr);
}

// Dismissed while still sliding in: the slide ends first (it appeared, then
// goes), and nothing keeps the controller alive afterwards.
TEST_F(ViewControllerTest, APresentationDismissedWhileSlidingInEndsAndLetsGo) {
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    WeakRef<ViewController> weak;
    {
        auto sheet = make<Logged>("sheet", log);
        weak = WeakRef<ViewController>(sheet);
        root->presentViewController(sheet, true);
        advance(0.1);
        root->dismissViewControllerAnimated(false);
    }
    EXPECT_EQ(log, (std::vector<std::string>{"sheet will appear animated", "sheet did appear animated",
                                             "sheet will disappear", "sheet did disappear"}));
    advance(1);
    EXPECT_TRUE(weak.expired());
    window->setRootViewController(nullptr);
}

TEST_F(ViewControllerTest, OrientationFollowsTheShapeUntilSetAndAsksTheRoot) {
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    EXPECT_EQ(window->interfaceOrientation(), kOrientationLandscapeRight);
    window->resize({300, 400});
    EXPECT_EQ(window->interfaceOrientation(), kOrientationPortrait);
    auto root = make<Logged>("root", log);
    root->supported = orientationMask(1) | orientationMask(4);
    window->setRootViewController(root);
    log.clear();
    window->setInterfaceOrientation(4);
    window->setInterfaceOrientation(3);  // refused by the root
    window->setInterfaceOrientation(0);  // not an orientation
    window->setInterfaceOrientation(5);
    EXPECT_EQ(window->interfaceOrientation(), 4);
    EXPECT_EQ(log, (std::vector<std::string>{"root will rotate 4", "root did rotate from 1"}));
    log.clear();
    window->resize({500, 300});  // a set orientation stays whatever the shape
    EXPECT_TRUE(log.empty());
    window->setRootViewController(nullptr);
}

// Without a set orientation the window's shape turns the root: only a
// change of the longer side does.
TEST_F(ViewControllerTest, AResizeThatTurnsTheWindowRotatesTheRoot) {
    std::vector<std::string> log;
    auto window = makeWindow({400, 300}, 1);
    auto root = make<Logged>("root", log);
    window->setRootViewController(root);
    log.clear();
    window->resize({500, 320});
    EXPECT_TRUE(log.empty()) << "still landscape";
    window->resize({300, 400});
    window->resize({320, 500});
    window->resize({400, 300});
    EXPECT_EQ(log, (std::vector<std::string>{"root will rotate 1", "root did rotate from 3", "root will rotate 3",
                                             "root did rotate from 1"}));
    window->setRootViewController(nullptr);
}

TEST_F(ViewControllerTest, PreferredContentSizeIsObservableByKey) {
    auto controller = make<ViewController>();
    controller->setValueForKey(Value(Array{200.0, 100.0}), "preferredContentSize");
    EXPECT_EQ(controller->preferredContentSize(), (Size{200, 100}));
    EXPECT_EQ(controller->valueForKey("preferredContentSize"), Value(Array{200.0, 100.0}));
}

}  // namespace
}  // namespace mixlo::test
