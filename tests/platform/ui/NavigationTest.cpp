// SPDX-License-Identifier: GPL-3.0-or-later
// Navigation stacks and popovers in a headless window on the manual clock.
#include <array>
#include <string>
#include <vector>

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/TextRun.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using NavigationTest = UiTest;

class Logged : public ViewController {
public:
    Logged(std::string name, std::vector<std::string>& log) : name_(std::move(name)), log_(log) {}
    void viewWillAppear(bool) override { log_.push_back(name_ + " will appear"); }
    void viewDidAppear(bool) override { log_.push_back(name_ + " did appear"); }
    void viewWillDisappear(bool) override { log_.push_back(name_ + " will disappear"); }
    void viewDidDisappear(bool) override { log_.push_back(name_ + " did disappear"); }

private:
    std::string name_;
    std::vector<std::string>& log_;
};

TEST_F(NavigationTest, PushAndPopSlideUnderTheBar) {
    std::vector<std::string> log;
    auto window = makeWindow({320, 480}, 1);
    auto first = make<Logged>("first", log), second = make<Logged>("second", log);
    first->navigationItem().setTitle("Settings");
    auto nav = make<NavigationController>(first);
    window->setRootViewController(nav);
    EXPECT_EQ(first->view()->frame(), (Rect{0, 44, 320, 436}));
    EXPECT_EQ(nav->titleLabel()->text(), "Settings");
    EXPECT_EQ(first->navigationController(), nav.get());
    EXPECT_EQ(log, (std::vector<std::string>{"first will appear", "first did appear"}));
    log.clear();

    second->navigationItem().setTitle("Audio");
    nav->pushViewController(second, true);
    Transaction::flush();
    EXPECT_EQ(nav->titleLabel()->text(), "Audio");
    EXPECT_EQ(nav->viewControllers().size(), 2u);
    // Half way through the slide (the curve is symmetric): the new view's centre at the window's right edge.
    EXPECT_NEAR(second->view()->layer().presentationState(now() + 0.15).position.x, 320, 1e-6);
    EXPECT_NEAR(first->view()->layer().presentationState(now() + 0.15).position.x, 0, 1e-6);
    EXPECT_EQ(log, (std::vector<std::string>{"first will disappear", "second will appear"}));
    advance(0.35);
    EXPECT_EQ(log, (std::vector<std::string>{"first will disappear", "second will appear", "first did disappear",
                                             "second did appear"}));
    EXPECT_FALSE(first->view()->superview()) << "the covered view leaves the tree";
    EXPECT_EQ(nav->navigationBar()->superview(), nav->view());
    EXPECT_EQ(nav->view()->subviews().back().get(), nav->navigationBar()) << "the bar stays on top";
    log.clear();

    Ref<ViewController> popped = nav->popViewControllerAnimated(false);
    EXPECT_EQ(popped.get(), second.get());
    EXPECT_EQ(log, (std::vector<std::string>{"second will disappear", "first will appear", "second did disappear",
                                             "first did appear"}));
    EXPECT_FALSE(second->parentViewController());
    EXPECT_EQ(nav->titleLabel()->text(), "Settings");
    EXPECT_FALSE(nav->popViewControllerAnimated(false)) << "the root stays";
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, PopToRootAndReplacingTheStack) {
    std::vector<std::string> log;
    auto window = makeWindow({320, 480}, 1);
    auto a = make<Logged>("a", log), b = make<Logged>("b", log), c = make<Logged>("c", log);
    auto nav = make<NavigationController>(a);
    window->setRootViewController(nav);
    nav->pushViewController(b, false);
    nav->pushViewController(c, false);
    log.clear();

    const auto popped = nav->popToRootViewControllerAnimated(false);
    EXPECT_EQ(popped, (std::vector<Ref<ViewController>>{b, c}));
    EXPECT_EQ(nav->viewControllers(), (std::vector<Ref<ViewController>>{a}));
    EXPECT_FALSE(b->parentViewController());
    EXPECT_FALSE(c->parentViewController());
    EXPECT_EQ(log, (std::vector<std::string>{"c will disappear", "a will appear", "c did disappear", "a did appear"}))
        << "only the top and the root hear of it";
    EXPECT_TRUE(nav->popToRootViewControllerAnimated(false).empty());
    log.clear();

    // The root can be taken out (another stack borrows it) and given back.
    nav->setViewControllers({});
    EXPECT_TRUE(nav->viewControllers().empty());
    EXPECT_FALSE(a->parentViewController());
    EXPECT_FALSE(a->view()->superview());
    EXPECT_EQ(nav->titleLabel()->text(), "");
    nav->setViewControllers({b, c});
    EXPECT_EQ(nav->topViewController(), c.get());
    EXPECT_EQ(c->view()->superview(), nav->view());
    EXPECT_FALSE(b->view()->superview());
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, BarButtonsShowTheTopItemAndAnswerTaps) {
    auto window = makeWindow({320, 480}, 1);
    auto top = make<ViewController>();
    auto nav = make<NavigationController>(top);
    window->setRootViewController(nav);
    EXPECT_TRUE(nav->leftButton()->isHidden());
    EXPECT_TRUE(nav->rightButton()->isHidden());
    std::vector<std::string> taps;
    top->navigationItem().setLeftBarButtonItem(
        BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [&] { taps.push_back("cancel"); }));
    top->navigationItem().setRightBarButtonItem(
        BarButtonItem::system(BarButtonItem::SystemItem::Done, [&] { taps.push_back("done"); }));
    EXPECT_EQ(nav->leftButton()->titleForState(0), "Cancel");
    EXPECT_EQ(nav->rightButton()->titleForState(0), "Done");
    Rect right = nav->rightButton()->frame();
    EXPECT_NEAR(right.origin.x + right.size.width, 312, 1e-9) << "8 points from the right edge";
    Point inRight{right.origin.x + right.size.width / 2, 22};
    Point inLeft = nav->leftButton()->convertPoint({2, 22}, nullptr);
    for (Point p : {inRight, inLeft}) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        advance(0.5);  // no double taps
    }
    EXPECT_EQ(taps, (std::vector<std::string>{"done", "cancel"}));
    window->setRootViewController(nullptr);
}

// The bar's buttons draw their titles in the tint the bar inherits (the
// kit's blue when nothing sets one), or the bar's own; a disabled one dims.
TEST_F(NavigationTest, BarButtonsDrawInTheTintTheBarHasOrInherits) {
    auto window = makeWindow({320, 480}, 1);
    window->setCollectsTextRuns(true);
    auto top = make<ViewController>();
    auto nav = make<NavigationController>(top);
    window->setRootViewController(nav);
    top->navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Cancel, {}));
    top->navigationItem().setRightBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, {}));
    auto colourOf = [&](const std::string& title) {
        window->renderFrame();
        const TextRun* run = findTextRun(window->textRuns(), title);
        return run ? std::array<double, 3>{run->color[0], run->color[1], run->color[2]}
                   : std::array<double, 3>{-1, -1, -1};
    };
    const std::array<double, 3> blue{View::kDefaultTint[0], View::kDefaultTint[1], View::kDefaultTint[2]};
    const std::array<double, 3> green{0.1, 0.8, 0.3}, red{0.9, 0.1, 0.1};
    EXPECT_EQ(colourOf("Cancel"), blue) << "nothing tinted";
    nav->view()->setTintColor(Color::rgba(green[0], green[1], green[2]));
    EXPECT_EQ(colourOf("Cancel"), green) << "inherited from the stack's view";
    EXPECT_EQ(colourOf("Done"), green);
    nav->navigationBar()->setTintColor(Color::rgba(red[0], red[1], red[2]));
    EXPECT_EQ(colourOf("Done"), red) << "the bar's own";
    top->navigationItem().rightBarButtonItem()->setEnabled(false);
    window->renderFrame();
    const TextRun* dimmed = findTextRun(window->textRuns(), "Done");
    ASSERT_TRUE(dimmed);
    EXPECT_EQ(dimmed->color[3], 0.25) << "disabled";
    window->setRootViewController(nullptr);
}

// A title view takes the title's place, centred in the bar, while its
// controller is on top; the title comes back with a controller that has none.
TEST_F(NavigationTest, ATitleViewReplacesTheTitleWhileItsControllerIsOnTop) {
    auto window = makeWindow({320, 480}, 1);
    auto root = make<ViewController>();
    root->navigationItem().setTitle("Root");
    window->setCollectsTextRuns(true);
    auto control = make<View>(Rect{0, 0, 200, 30});
    root->navigationItem().setTitleView(control);
    auto nav = make<NavigationController>(root);
    window->setRootViewController(nav);
    EXPECT_EQ(control->superview(), nav->navigationBar());
    EXPECT_EQ(control->frame(), (Rect{60, (NavigationController::kBarHeight - 30) / 2, 200, 30}));
    window->renderFrame();
    EXPECT_EQ(findTextRun(window->textRuns(), "Root"), nullptr);
    auto next = make<ViewController>();
    next->navigationItem().setTitle("Next");
    nav->pushViewController(next, false);
    EXPECT_EQ(control->superview(), nullptr);
    window->renderFrame();
    EXPECT_NE(findTextRun(window->textRuns(), "Next"), nullptr);
    nav->popViewControllerAnimated(false);
    EXPECT_EQ(control->superview(), nav->navigationBar());
    root->navigationItem().setTitleView(nullptr);
    EXPECT_EQ(control->superview(), nullptr);
    window->renderFrame();
    EXPECT_NE(findTextRun(window->textRuns(), "Root"), nullptr);
    window->setRootViewController(nullptr);
}

// A title view whose width is flexible spans the bar, behind the buttons.
TEST_F(NavigationTest, ATitleViewSpansTheBarBehindTheButtonsInPlaceOfTheTitle) {
    auto window = makeWindow({320, 480}, 1);
    auto top = make<ViewController>();
    top->navigationItem().setTitle("Songs");
    auto nav = make<NavigationController>(top);
    window->setRootViewController(nav);
    std::vector<std::string> taps;
    top->navigationItem().setLeftBarButtonItem(
        BarButtonItem::system(BarButtonItem::SystemItem::Cancel, [&] { taps.push_back("cancel"); }));
    auto titleView = make<Label>(Rect{});
    titleView->setText("Two lines");
    titleView->setAutoresizingMask(AutoresizingFlexibleWidth);
    top->navigationItem().setTitleView(titleView);
    window->setCollectsTextRuns(true);
    window->renderFrame();
    EXPECT_TRUE(findTextRun(window->textRuns(), "Two lines"));
    EXPECT_FALSE(findTextRun(window->textRuns(), "Songs")) << "in place of the title";
    EXPECT_EQ(titleView->frame(), (Rect{0, 0, 320, NavigationController::kBarHeight}));
    const Point inLeft = nav->leftButton()->convertPoint({2, 22}, nullptr);
    window->dispatchTouch(1, TouchPhase::Began, inLeft);
    window->dispatchTouch(1, TouchPhase::Ended, inLeft);
    EXPECT_EQ(taps, std::vector<std::string>{"cancel"}) << "the buttons stay over it";
    top->navigationItem().setTitleView(nullptr);
    window->renderFrame();
    EXPECT_TRUE(findTextRun(window->textRuns(), "Songs"));
    EXPECT_FALSE(titleView->superview());
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, AnItemsOwnViewsLineUpBesideItsButtonsAndLeaveWithIt) {
    auto window = makeWindow({320, 480}, 1);
    auto top = make<ViewController>();
    auto nav = make<NavigationController>(top);
    window->setRootViewController(nav);
    top->navigationItem().setLeftBarButtonItem(make<BarButtonItem>("Cancel", [] {}));
    top->navigationItem().setRightBarButtonItem(make<BarButtonItem>("Sort", [] {}));
    auto a = make<View>(Rect{0, 0, 30, 20}), b = make<View>(Rect{0, 0, 40, 44}), c = make<View>(Rect{0, 0, 25, 30});
    top->navigationItem().setLeftItemViews({a});
    top->navigationItem().setRightItemViews({b, c});
    const Rect left = nav->leftButton()->frame(), right = nav->rightButton()->frame();
    EXPECT_EQ(a->frame(), (Rect{left.maxX() + 8, 12, 30, 20})) << "after the left button, centred";
    EXPECT_EQ(c->frame(), (Rect{right.minX() - 8 - 25, 7, 25, 30})) << "the last ends before the right button";
    EXPECT_EQ(b->frame(), (Rect{c->frame().minX() - 40, 0, 40, 44})) << "in order";
    EXPECT_EQ(b->superview(), nav->navigationBar());

    // Without buttons they start at the bar's margins; a pushed controller's bar shows none of them.
    top->navigationItem().setLeftBarButtonItem(nullptr);
    top->navigationItem().setRightBarButtonItem(nullptr);
    EXPECT_EQ(a->frame().minX(), 8);
    EXPECT_EQ(c->frame().maxX(), 320 - 8);
    nav->pushViewController(make<ViewController>(), false);
    EXPECT_FALSE(a->superview());
    EXPECT_FALSE(b->superview());
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, DoneItemsDrawBoldAndPlainItemsRegular) {
    auto window = makeWindow({320, 480}, 1);
    auto top = make<ViewController>();
    auto nav = make<NavigationController>(top);
    window->setRootViewController(nav);
    struct Case {
        Ref<BarButtonItem> left, right;
        int leftWeight, rightWeight;
    };
    for (const Case& c : {Case{BarButtonItem::system(BarButtonItem::SystemItem::Cancel, {}),
                               BarButtonItem::system(BarButtonItem::SystemItem::Done, {}), 400, 700},
                          Case{make<BarButtonItem>("Sort", nullptr, BarButtonItem::Style::Done),
                               make<BarButtonItem>("More", nullptr), 700, 400}}) {
        top->navigationItem().setLeftBarButtonItem(c.left);
        top->navigationItem().setRightBarButtonItem(c.right);
        window->setCollectsTextRuns(true);
        window->renderFrame();
        for (auto [title, weight] : {std::pair{c.left->title(), c.leftWeight}, {c.right->title(), c.rightWeight}}) {
            const TextRun* run = findTextRun(window->textRuns(), title);
            ASSERT_TRUE(run) << title;
            EXPECT_EQ(run->fontWeight, weight) << title;
            EXPECT_EQ(run->fontSize, 17) << title;
        }
    }
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, BelowTheRootABackItemNamesThePreviousTitleAndPopsAnimated) {
    auto window = makeWindow({320, 480}, 1);
    auto first = make<ViewController>(), second = make<ViewController>(), third = make<ViewController>();
    first->navigationItem().setTitle("Settings");
    auto nav = make<NavigationController>(first);
    window->setRootViewController(nav);
    nav->pushViewController(second, false);
    EXPECT_FALSE(nav->leftButton()->isHidden());
    EXPECT_EQ(nav->leftButton()->currentTitle(), "Settings");
    nav->pushViewController(third, false);
    EXPECT_EQ(nav->leftButton()->currentTitle(), "Back") << "an untitled previous controller";
    first->navigationItem().setTitle("");

    const Point back = nav->leftButton()->convertPoint({2, 22}, nullptr);
    window->dispatchTouch(1, TouchPhase::Began, back);
    window->dispatchTouch(1, TouchPhase::Ended, back);
    Transaction::flush();
    EXPECT_EQ(nav->topViewController(), second.get());
    EXPECT_NEAR(third->view()->layer().presentationState(now() + 0.15).position.x, 320, 1e-6) << "sliding out";
    EXPECT_EQ(nav->leftButton()->currentTitle(), "Back");
    advance(0.35);
    EXPECT_FALSE(third->view()->superview());

    std::vector<std::string> taps;
    second->navigationItem().setLeftBarButtonItem(make<BarButtonItem>("Close", [&] { taps.push_back("close"); }));
    EXPECT_EQ(nav->leftButton()->currentTitle(), "Close") << "a left button of its own replaces the back item";
    window->dispatchTouch(1, TouchPhase::Began, back);
    window->dispatchTouch(1, TouchPhase::Ended, back);
    EXPECT_EQ(taps, (std::vector<std::string>{"close"}));
    EXPECT_EQ(nav->topViewController(), second.get());
    nav->popViewControllerAnimated(false);
    EXPECT_TRUE(nav->leftButton()->isHidden()) << "the root has none";
    window->setRootViewController(nullptr);
}

// A menu dropped under the bar slides down from behind it and goes back up
// as it fades; hiding runs its block after the overlay is gone, also when no
// menu was shown.
TEST_F(NavigationTest, ADroppedMenuSlidesUnderTheBarAndHidingRunsItsBlockOnceGone) {
    auto window = makeWindow({320, 480}, 1);
    auto nav = make<NavigationController>(make<ViewController>());
    window->setRootViewController(nav);
    std::vector<bool> finished;
    nav->hideDroppedMenuAnimated(false, [&](bool f) { finished.push_back(f); });
    EXPECT_EQ(finished, (std::vector<bool>{true})) << "no menu: the block still runs";

    auto menu = make<View>(Rect{0, 0, 100, 120});
    int outside = 0;
    nav->showDroppedMenu(menu, true, [&] { ++outside; });
    View* overlay = nav->droppedMenuOverlay();
    ASSERT_NE(overlay, nullptr);
    EXPECT_EQ(overlay->frame(), (Rect{0, 44, 320, 436})) << "over the content, under the bar";
    EXPECT_EQ(nav->view()->subviews().back().get(), nav->navigationBar()) << "the bar stays on top";
    Transaction::flush();
    EXPECT_NEAR(menu->layer().presentationState(now() + 0.15).position.y, 0, 1e-6) << "half way down";
    advance(0.35);
    EXPECT_EQ(menu->frame(), (Rect{0, 0, 320, 120})) << "the full width";
    EXPECT_DOUBLE_EQ(overlay->alpha(), 1);
    for (Point p : {Point{160, 100}, Point{160, 300}}) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
    }
    EXPECT_EQ(outside, 1) << "only the touch beside the menu";

    Ref<View> keep(overlay);
    nav->hideDroppedMenuAnimated(true, [&](bool f) {
        finished.push_back(f);
        EXPECT_EQ(nav->droppedMenuOverlay(), nullptr);
        EXPECT_FALSE(keep->superview());
        EXPECT_TRUE(keep->subviews().empty());
    });
    Transaction::flush();
    advance(0.29);
    EXPECT_EQ(finished.size(), 1u);
    EXPECT_NE(nav->droppedMenuOverlay(), nullptr);
    advance(0.02);
    EXPECT_EQ(finished, (std::vector<bool>{true, true}));
    EXPECT_DOUBLE_EQ(keep->alpha(), 0);
    EXPECT_DOUBLE_EQ(menu->frame().origin.y, -120) << "its top at minus its height";
}

TEST(PopoverPlacement, TakesTheFirstPermittedSideThatFits) {
    const Rect window{0, 0, 1024, 768};
    struct Case {
        const char* what;
        Size size;
        Rect anchor;
        unsigned permitted;
        unsigned arrow;
        Rect frame;
    } cases[] = {
        {"below", {320, 480}, {400, 100, 40, 40}, PopoverArrowAny, PopoverArrowUp, {260, 140, 320, 480}},
        {"no room below: above",
         {320, 480},
         {400, 600, 40, 40},
         PopoverArrowAny,
         PopoverArrowDown,
         {260, 120, 320, 480}},
        {"only left and right permitted",
         {320, 480},
         {100, 300, 40, 40},
         PopoverArrowLeft | PopoverArrowRight,
         PopoverArrowLeft,
         {140, 80, 320, 480}},
        {"no room to the right: left of it",
         {320, 480},
         {900, 300, 40, 40},
         PopoverArrowLeft | PopoverArrowRight,
         PopoverArrowRight,
         {580, 80, 320, 480}},
        {"kept inside the window's edge",
         {320, 200},
         {0, 0, 20, 20},
         PopoverArrowUp,
         PopoverArrowUp,
         {0, 20, 320, 200}},
        {"fits nowhere: most room, shrunk",
         {320, 700},
         {400, 300, 40, 40},
         PopoverArrowUp | PopoverArrowDown,
         PopoverArrowUp,
         {260, 340, 320, 428}},
        {"nothing permitted means any", {320, 480}, {400, 100, 40, 40}, 0, PopoverArrowUp, {260, 140, 320, 480}},
    };
    for (const auto& c : cases) {
        unsigned arrow = 0;
        EXPECT_EQ(PopoverController::placement(c.size, c.anchor, c.permitted, window, &arrow), c.frame) << c.what;
        EXPECT_EQ(arrow, c.arrow) << c.what;
    }
}

TEST_F(NavigationTest, APopoverShowsItsContentAndATouchOutsideDismissesIt) {
    std::vector<std::string> log;
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto content = make<Logged>("content", log);
    auto popover = make<PopoverController>(content);
    EXPECT_EQ(popover->popoverContentSize(), (Size{320, 480})) << "no preferred size";
    content->setPreferredContentSize({300, 200});
    bool dismissed = false;
    popover->setDidDismissHandler([&] { dismissed = true; });
    popover->presentFromRect({10, 10, 20, 20}, root->view(), PopoverArrowAny, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->panel()->frame(), (Rect{0, 43, 300, 200})) << "the arrow's length below the rectangle";
    EXPECT_EQ(content->view()->frame(), (Rect{0, 0, 300, 200}));
    EXPECT_EQ(log, (std::vector<std::string>{"content will appear", "content did appear"}));

    // Inside the panel: the content has it, the popover stays.
    window->dispatchTouch(1, TouchPhase::Began, {100, 100});
    window->dispatchTouch(1, TouchPhase::Ended, {100, 100});
    EXPECT_TRUE(popover->isPopoverVisible());
    // Outside: dismissed, animated.
    window->dispatchTouch(1, TouchPhase::Began, {600, 600});
    window->dispatchTouch(1, TouchPhase::Ended, {600, 600});
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_FALSE(dismissed);
    advance(0.35);
    EXPECT_TRUE(dismissed);
    EXPECT_FALSE(content->view()->superview());
    EXPECT_EQ(window->subviews().size(), 1u) << "the overlay is gone";

    // An outside-touch handler decides instead.
    int outside = 0;
    popover->setOutsideTouchHandler([&] { ++outside; });
    popover->presentFromRect({10, 10, 20, 20}, root->view(), PopoverArrowAny, false);
    window->dispatchTouch(1, TouchPhase::Began, {600, 600});
    window->dispatchTouch(1, TouchPhase::Ended, {600, 600});
    EXPECT_EQ(outside, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    popover->dismissPopoverAnimated(false);
    EXPECT_FALSE(popover->isPopoverVisible());
    window->setRootViewController(nullptr);
}

// A window closed while a popover fades out (a program quitting just after
// a choice) takes the popover's views and content with it: the fade's
// completion must not keep the overlay that holds the fading panel.
TEST_F(NavigationTest, APopoverFadingOutWhenItsWindowGoesLeavesNothingBehind) {
    WeakRef<ViewController> content;
    WeakRef<View> panel, contentView;
    WeakRef<PopoverController> popoverRef;
    {
        auto window = makeWindow({1024, 768}, 1);
        auto root = make<ViewController>();
        window->setRootViewController(root);
        auto shown = make<ViewController>();
        auto popover = make<PopoverController>(shown);
        popover->presentFromRect({10, 10, 20, 20}, root->view(), PopoverArrowAny, true);
        settleFrames(*window, 4);
        content = WeakRef<ViewController>(shown.get());
        contentView = WeakRef<View>(shown->view());
        panel = WeakRef<View>(popover->panel());
        popoverRef = WeakRef<PopoverController>(popover.get());
        popover->dismissPopoverAnimated(true);
        Transaction::flush();
        window->renderFrame();
        EXPECT_TRUE(panel.lock()) << "still fading";
        window->setRootViewController(nullptr);
    }
    RunLoop::main().runOnce();
    EXPECT_FALSE(panel.lock());
    EXPECT_FALSE(contentView.lock());
    EXPECT_FALSE(content.lock());
    EXPECT_FALSE(popoverRef.lock());
}

// A pass-through view takes its touches through the overlay (a control
// under it fires) and the popover stays; elsewhere a touch still dismisses.
TEST_F(NavigationTest, APopoversPassThroughViewsTakeTouchesWithoutDismissingIt) {
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto through = make<Button>(Rect{800, 600, 80, 40});
    auto other = make<Button>(Rect{800, 700, 80, 40});
    int taps = 0, otherTaps = 0;
    through->addTarget(
        nullptr, [&](Control&) { ++taps; }, ControlEventTouchUpInside);
    other->addTarget(
        nullptr, [&](Control&) { ++otherTaps; }, ControlEventTouchUpInside);
    root->view()->addSubview(through);
    root->view()->addSubview(other);
    auto popover = make<PopoverController>(make<ViewController>());
    popover->setPassthroughViews({WeakRef<View>(through.get())});
    popover->presentFromRect({10, 10, 20, 20}, root->view(), PopoverArrowAny, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    tapAt(*window, *through, {40, 20});
    EXPECT_EQ(taps, 1);
    EXPECT_TRUE(popover->isPopoverVisible());
    tapAt(*window, *other, {40, 20});
    EXPECT_EQ(otherTaps, 0) << "not passed through: the overlay takes it";
    EXPECT_FALSE(popover->isPopoverVisible());
    advance(0.35);
    window->setRootViewController(nullptr);
}

// A panel in a navigation stack sizes the popover: the stack asks for the
// top controller's size plus its bar, and the shown panel follows.
TEST_F(NavigationTest, APopoverFollowsTheSizeOfThePanelOnTopOfItsStack) {
    auto window = makeWindow({1024, 768}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto first = make<ViewController>(), second = make<ViewController>();
    first->setPreferredContentSize({300, 200});
    auto stack = make<NavigationController>(first);
    EXPECT_EQ(stack->preferredContentSize(), (Size{300, 244}));
    auto popover = make<PopoverController>(stack);
    popover->presentFromRect({500, 10, 20, 20}, root->view(), PopoverArrowUp, false);
    EXPECT_EQ(popover->panel()->frame(), (Rect{360, 43, 300, 244}));
    first->setPreferredContentSize({400, 300});
    EXPECT_EQ(popover->panel()->frame(), (Rect{310, 43, 400, 344}));
    stack->pushViewController(second, false);
    EXPECT_EQ(popover->panel()->frame().size, (Size{320, 480})) << "no wish: the default size";
    stack->popViewControllerAnimated(false);
    EXPECT_EQ(popover->panel()->frame().size, (Size{400, 344}));
    EXPECT_EQ(popover->arrowView()->frame(), (Rect{497, 30, 26, 13})) << "the arrow stays on the rectangle";
    popover->dismissPopoverAnimated(false);
    second->setPreferredContentSize({100, 100});  // no longer shown: nothing follows

    // A panel that sizes itself as it appears is shown at that size.
    struct SizedOnAppearing : ViewController {
        void viewWillAppear(bool animated) override {
            ViewController::viewWillAppear(animated);
            setPreferredContentSize({300, 400});
        }
    };
    auto late = make<PopoverController>(make<NavigationController>(make<SizedOnAppearing>()));
    late->presentFromRect({500, 10, 20, 20}, root->view(), PopoverArrowUp, false);
    EXPECT_EQ(late->panel()->frame().size, (Size{300, 444}));

    // A controller pushed there that sizes itself as its view loads fills the smaller panel.
    struct SizedOnLoading : ViewController {
        void viewDidLoad() override {
            ViewController::viewDidLoad();
            setPreferredContentSize({300, 150});
        }
    };
    auto small = make<SizedOnLoading>();
    dynamic_cast<NavigationController&>(*late->contentViewController()).pushViewController(small, false);
    EXPECT_EQ(late->panel()->frame().size, (Size{300, 194}));
    EXPECT_EQ(small->view()->frame(), (Rect{0, NavigationController::kBarHeight, 300, 150}));
    late->dismissPopoverAnimated(false);
    window->setRootViewController(nullptr);
}

TEST_F(NavigationTest, LeftViewsTakeTheBackItemsPlaceUnlessTheySupplementIt) {
    auto window = makeWindow({320, 480}, 1);
    auto root = make<ViewController>();
    root->navigationItem().setTitle("Songs");
    auto nav = make<NavigationController>(root);
    window->setRootViewController(nav);
    auto page = make<ViewController>();
    auto info = make<View>(Rect{0, 0, 30, 20});
    page->navigationItem().setLeftItemViews({info});
    nav->pushViewController(page, false);
    EXPECT_TRUE(nav->leftButton()->isHidden()) << "the views in the back item's place";
    EXPECT_EQ(info->frame().minX(), 8);

    page->navigationItem().setLeftItemsSupplementBackButton(true);
    ASSERT_FALSE(nav->leftButton()->isHidden());
    EXPECT_EQ(nav->leftButton()->titleForState(0), "Songs");
    EXPECT_EQ(info->frame().minX(), nav->leftButton()->frame().maxX() + 8) << "after the back item";
    tapAt(*window, *nav->leftButton(), {4, 22});
    settleFrames(*window);
    EXPECT_EQ(nav->topViewController(), root.get()) << "the back item still pops";
    window->setRootViewController(nullptr);
}

// A bar that draws a stripe hanging 6 points below itself.
class HangingBar : public View {
    MIXLO_OBJECT(HangingBar)
public:
    HangingBar() {
        auto stripe = make<View>(Rect{0, 44, 320, 6});
        stripe->setBackgroundColor(Color::rgba(1, 0, 0));
        stripe->setAutoresizingMask(AutoresizingFlexibleWidth);
        addSubview(stripe);
    }
};
}  // namespace
}  // namespace mixlo::test
MIXLO_DEFINE_CLASS(mixlo::test::HangingBar, mixlo::View) {}
namespace mixlo::test {
namespace {

TEST_F(NavigationTest, EachControllerMakesItsBarOfItsOwnClassWhichDrawsOutsideItself) {
    ClassRegistry::shared().registerClass(HangingBar::staticClassInfo());
    auto window = makeWindow({320, 480}, 1);
    auto plain = make<NavigationController>(make<ViewController>());
    auto hanging = make<NavigationController>(make<ViewController>(), HangingBar::staticClassInfo().name());
    EXPECT_FALSE(dynamic_cast<HangingBar*>(plain->navigationBar()));
    ASSERT_TRUE(dynamic_cast<HangingBar*>(hanging->navigationBar()));
    EXPECT_TRUE(hanging->navigationBar()->bounds().size.height == 44);
    window->setRootViewController(hanging);
    TempFolder folder;
    const auto frame = renderPng(*window, folder);
    EXPECT_EQ(frame->rgb(100, 47), (std::array<int, 3>{255, 0, 0})) << "the stripe below the bar is drawn";
    window->setRootViewController(nullptr);

    // A bar of its own class can be styled before the stack (and its top screen) loads, and keeps the style.
    auto top = make<ViewController>();
    auto styled = make<NavigationController>(top, HangingBar::staticClassInfo().name());
    ASSERT_TRUE(dynamic_cast<HangingBar*>(styled->navigationBar()));
    EXPECT_FALSE(styled->isViewLoaded());
    EXPECT_FALSE(top->isViewLoaded());
    styled->navigationBar()->setBackgroundColor(Color::rgba(0, 1, 0));
    window->setRootViewController(styled);
    EXPECT_EQ(renderPng(*window, folder)->rgb(100, 5), (std::array<int, 3>{0, 255, 0}));
    window->setRootViewController(nullptr);
}

// A popover never adapts to a narrow window: on a phone-sized one its content
// shows at its preferred size in the panel, not presented over the whole window.
TEST_F(NavigationTest, APopoverStaysAPanelOnAPhoneSizedWindow) {
    auto window = makeWindow({375, 667}, 1);
    auto root = make<ViewController>();
    window->setRootViewController(root);
    auto content = make<ViewController>();
    content->setPreferredContentSize({200, 120});
    auto popover = make<PopoverController>(content);
    popover->presentFromRect({100, 10, 20, 20}, root->view(), PopoverArrowAny, false);
    ASSERT_TRUE(popover->isPopoverVisible());
    EXPECT_EQ(popover->panel()->frame().size, (Size{200, 120}));
    EXPECT_EQ(popover->popoverArrowDirection(), PopoverArrowUp) << "below the rectangle it points at";
    EXPECT_FALSE(root->presentedViewController()) << "not presented in its place";
    popover->dismissPopoverAnimated(false);
    window->setRootViewController(nullptr);
}

// The arrow fills the gap between the rectangle and the panel, its tip on the
// rectangle's middle, slid along the panel's edge near the window's edges,
// and drawn in the panel's colour.
TEST_F(NavigationTest, APopoversArrowPointsAtItsRectangleInThePanelsColour) {
    const Rect window{0, 0, 1024, 768};
    const struct {
        const char* what;
        Rect anchor;
        unsigned permitted;
        Rect panel, arrow;
        CalloutArrow::Pointing pointing;
    } cases[] = {
        {"below",
         {500, 100, 20, 20},
         PopoverArrowAny,
         {350, 133, 320, 480},
         {497, 120, 26, 13},
         CalloutArrow::Pointing::Up},
        {"above",
         {500, 700, 20, 20},
         PopoverArrowAny,
         {350, 207, 320, 480},
         {497, 687, 26, 13},
         CalloutArrow::Pointing::Down},
        {"right of it",
         {100, 300, 40, 40},
         PopoverArrowLeft,
         {153, 80, 320, 480},
         {140, 307, 13, 26},
         CalloutArrow::Pointing::Left},
        {"left of it",
         {900, 300, 40, 40},
         PopoverArrowRight,
         {567, 80, 320, 480},
         {887, 307, 13, 26},
         CalloutArrow::Pointing::Right},
        {"at the window's corner: slid onto the panel",
         {0, 0, 10, 10},
         PopoverArrowUp,
         {0, 23, 320, 480},
         {0, 10, 26, 13},
         CalloutArrow::Pointing::Up},
    };
    auto shown = makeWindow(window.size, 1);
    auto root = make<ViewController>();
    shown->setRootViewController(root);
    for (const auto& c : cases) {
        auto popover = make<PopoverController>(make<ViewController>());
        popover->presentFromRect(c.anchor, root->view(), c.permitted, false);
        ASSERT_TRUE(popover->arrowView()) << c.what;
        EXPECT_EQ(popover->panel()->frame(), c.panel) << c.what;
        EXPECT_EQ(popover->arrowView()->frame(), c.arrow) << c.what;
        EXPECT_EQ(popover->arrowView()->pointing(), c.pointing) << c.what;
        popover->dismissPopoverAnimated(false);
        EXPECT_FALSE(popover->arrowView()) << c.what;
    }

    // Drawn: near the tip and at the base in the panel's colour, beside the
    // base's corners the window's own; a colour set while it shows takes both.
    root->view()->setBackgroundColor(Color::rgba(0, 0, 0));
    auto popover = make<PopoverController>(make<ViewController>());
    popover->presentFromRect({500, 100, 20, 20}, root->view(), PopoverArrowAny, false);
    popover->setBackgroundColor(Color::rgba(1, 0, 0));
    popover->contentViewController()->view()->setBackgroundColor(Color::clear());
    TempFolder folder;
    const auto frame = renderPng(*shown, folder);
    EXPECT_THAT(frame->rgb(510, 123), ColorNear(std::array<int, 3>{255, 0, 0}, 8)) << "near the tip";
    EXPECT_THAT(frame->rgb(510, 131), ColorNear(std::array<int, 3>{255, 0, 0}, 8)) << "at the base";
    EXPECT_THAT(frame->rgb(499, 122), ColorNear(std::array<int, 3>{0, 0, 0}, 8)) << "beside the tip";
    EXPECT_THAT(frame->rgb(510, 118), ColorNear(std::array<int, 3>{0, 0, 0}, 8)) << "the rectangle's edge";
    EXPECT_THAT(frame->rgb(400, 200), ColorNear(std::array<int, 3>{255, 0, 0}, 8)) << "the panel";
    popover->dismissPopoverAnimated(false);
    shown->setRootViewController(nullptr);
}

}  // namespace
}  // namespace mixlo::test
