// SPDX-License-Identifier: GPL-3.0-or-later
// The application's popover and the presentation helpers the panels share:
// modal presentation that refuses to stack, dismissal of whatever shows a
// controller, the status-bar flag and the popover size of panels.
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

// Asks for its popover size when its view loads, as panels do.
class SizedPanel : public ViewController {
public:
    void viewDidLoad() override {
        view()->setFrame({0, 0, 300, 200});
        updatePopoverContentSize(*this);
    }
};

class PresentationTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({1024, 768}, 1);
        root_ = make<ViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        observer_ =
            NotificationCenter::defaultCenter().addObserver(kQOTPopUpDidChange, nullptr, [this](const Notification& n) {
                popUps_.push_back(n.userInfo.get(kQOTPopUpDidChangeShownKey).boolValue() ? "YES" : "NO");
            });
    }
    void TearDown() override {
        observer_ = nullptr;
        popovers_->dismissPopoverAnimated(false);
        advance(1);  // dismissals still running end
        AppPopoverPresenter::setCurrent(nullptr);
        window_->setRootViewController(nullptr);
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        setScreenIsPhone(false);
        UiTest::TearDown();
    }
    void usePhone() {
        DeviceProfile::setCurrent(DeviceProfile::phone());
        setScreenIsPhone(true);
    }
    static AppPopoverPresenter::ContentBlock block(const Ref<ViewController>& content) {
        return [content] { return content; };
    }

    Ref<Window> window_;
    Ref<ViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
    Ref<NotificationObserver> observer_;
    std::vector<std::string> popUps_;
};

TEST_F(PresentationTest, ASecondModalPresentationIsRefusedWithAWarning) {
    auto first = make<ViewController>(), second = make<ViewController>();
    safelyPresentModalViewController(*root_, first, false);
    EXPECT_EQ(root_->presentedViewController(), first.get());
    LogCapture capture;
    safelyPresentModalViewController(*root_, second, false);
    ASSERT_EQ(capture.lines.size(), 1u);
    EXPECT_EQ(capture.lines[0].rfind("Warning: trying to present view controller <ViewController", 0), 0u)
        << capture.lines[0];
    EXPECT_NE(capture.lines[0].find("while another view controller <ViewController"), std::string::npos);
    EXPECT_EQ(root_->presentedViewController(), first.get());
    EXPECT_FALSE(second->presentingViewController());
}

// A presented panel waits for its presenter's animation; one in the
// application's popover runs its block at once; a loose one runs nothing.
TEST_F(PresentationTest, DismissAnimatedLetsGoOfWhateverShowsTheController) {
    auto panel = make<ViewController>();
    safelyPresentModalViewController(*root_, make<NavigationController>(panel), false);
    bool done = false;
    dismissAnimated(*panel, [&] { done = true; });
    EXPECT_FALSE(done) << "the presenter slides it away first";
    advance(ViewController::kTransitionDuration + 0.05);
    EXPECT_TRUE(done);
    EXPECT_FALSE(root_->presentedViewController());

    auto popoverPanel = make<ViewController>();
    popovers_->presentPopover(block(make<NavigationController>(popoverPanel)), {100, 100, 10, 10}, root_->view(),
                              PopoverArrowAny);
    PopoverController* shown = popovers_->currentPopoverController();
    ASSERT_TRUE(shown);
    done = false;
    dismissAnimated(*popoverPanel, [&] { done = true; });
    EXPECT_TRUE(done) << "before the fade ends";
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES", "NO"}));

    done = false;
    auto loose = make<ViewController>();
    dismissAnimated(*loose, [&] { done = true; });
    EXPECT_FALSE(done);
    EXPECT_EQ(popUps_.size(), 2u);
}

TEST_F(PresentationTest, StatusBarIsHiddenInLandscapeAndUprightUnlessOnATallPhone) {
    DeviceProfile small = DeviceProfile::phone();
    small.screenLongSide = 480;
    struct Case {
        const char* device;
        DeviceProfile profile;
        bool upright;  // the flag in orientations 1 and 2
    } cases[] = {{"tablet", DeviceProfile::tablet(), true},
                 {"4-inch phone", DeviceProfile::phone(), false},
                 {"3.5-inch phone", small, true}};
    for (const Case& c : cases) {
        DeviceProfile::setCurrent(c.profile);
        auto panel = make<ViewController>();
        for (int orientation : {1, 2, 3, 4}) {
            updateStatusBarHiddenState(*panel, orientation);
            EXPECT_EQ(hideStatusBar(*panel), orientation >= 3 || c.upright) << c.device << " " << orientation;
        }
    }
}

TEST_F(PresentationTest, PopoverSizeIsTheViewsWithThe320PointWidthWidenedOnALargeTablet) {
    DeviceProfile pro = DeviceProfile::tablet();
    pro.screenLongSide = pro.screenWidth = pro.windowWidth = 1366;
    DeviceProfile split = pro;
    split.windowWidth = 678;
    struct Case {
        const char* what;
        DeviceProfile profile;
        double width, expected;
    } cases[] = {{"large tablet", pro, 320, 400},
                 {"large tablet, other width", pro, 321, 321},
                 {"large tablet, split view", split, 320, 320},
                 {"tablet", DeviceProfile::tablet(), 320, 320},
                 {"phone", DeviceProfile::phone(), 320, 320}};
    for (const Case& c : cases) {
        DeviceProfile::setCurrent(c.profile);
        auto panel = make<ViewController>();
        panel->view()->setFrame({0, 0, c.width, 250});
        updatePopoverContentSize(*panel);
        EXPECT_EQ(panel->preferredContentSize(), (Size{c.expected, 250})) << c.what;
    }
}

TEST_F(PresentationTest, OnATabletThePopoverShowsBesideTheRectangleAndIsAnnounced) {
    auto panel = make<SizedPanel>();
    PopoverController* seen = nullptr;
    bool visibleBefore = true;
    popovers_->presentPopover(block(panel), {500, 100, 20, 20}, root_->view(), PopoverArrowUp, false,
                              [&](PopoverController& p) {
                                  seen = &p;
                                  visibleBefore = p.isPopoverVisible();
                              });
    PopoverController* shown = popovers_->currentPopoverController();
    ASSERT_TRUE(shown);
    // Held, so the replacement below cannot be made at the same address.
    const Ref<PopoverController> firstShown(shown);
    EXPECT_EQ(seen, shown);
    EXPECT_FALSE(visibleBefore) << "told before it shows";
    EXPECT_EQ(shown->panel()->frame(), (Rect{360, 120 + PopoverController::kArrowLength, 300, 200}))
        << "sized by what the panel asked on loading";
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES"}));

    // A new popover replaces it; one whose block gives nothing only removes it.
    auto other = make<ViewController>();
    popovers_->presentPopover(block(other), {500, 100, 20, 20}, root_->view(), PopoverArrowAny);
    EXPECT_NE(popovers_->currentPopoverController(), shown);
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES", "NO", "YES"}));
    popovers_->presentPopover(block(nullptr), {500, 100, 20, 20}, root_->view(), PopoverArrowAny);
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES", "NO", "YES", "NO"}));

    // A touch outside dismisses it as an explicit dismissal does.
    popovers_->presentPopover(block(other), {500, 100, 20, 20}, root_->view(), PopoverArrowAny);
    window_->dispatchTouch(1, TouchPhase::Began, {20, 700});
    window_->dispatchTouch(1, TouchPhase::Ended, {20, 700});
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES", "NO", "YES", "NO", "YES", "NO"}));
    popovers_->dismissPopoverAnimated(true);  // nothing left: no announcement
    EXPECT_EQ(popUps_.size(), 6u);
}

TEST_F(PresentationTest, OnAPhoneThePanelCoversTheScreenUnlessItIsACustomPopover) {
    usePhone();
    auto panel = make<ViewController>();
    popovers_->presentPopover(block(panel), {10, 10, 20, 20}, root_->view(), PopoverArrowAny);
    EXPECT_EQ(root_->presentedViewController(), panel.get());
    EXPECT_EQ(panel->modalPresentationStyle(), PresentationStyle::FullScreen);
    EXPECT_FALSE(popovers_->currentPopoverController());
    EXPECT_TRUE(popUps_.empty());
    root_->dismissViewControllerAnimated(false);

    auto custom = make<ViewController>();
    popovers_->presentPopover(block(custom), {10, 10, 20, 20}, root_->view(), PopoverArrowAny, true);
    ASSERT_TRUE(popovers_->currentPopoverController());
    EXPECT_FALSE(root_->presentedViewController());
    EXPECT_TRUE(custom->view()->isDescendantOf(root_->view())) << "held by the root controller's view";
    EXPECT_EQ(popUps_, (std::vector<std::string>{"YES"}));
}

}  // namespace
}  // namespace mixlo::test
