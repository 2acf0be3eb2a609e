// SPDX-License-Identifier: GPL-3.0-or-later
// The shared edit menu: which items it shows, where, what a tap on an item
// or elsewhere does, and its notice before it hides.
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

// Offers "copy:" and "paste:" but, asked, performs only what it allows;
// its superview answers "cut:".
class Editable final : public View {
public:
    using View::View;
    std::vector<std::string> performed;
    std::vector<std::string> allowed{"copy:", "paste:"};
    Action actionNamed(std::string_view name) override {
        if (name != "copy:" && name != "paste:") return {};
        return [this, n = std::string(name)](Control& sender) {
            performed.push_back(n + " from " + static_cast<Button&>(sender).currentTitle());
        };
    }
    bool canPerformAction(std::string_view name) override { return std::ranges::count(allowed, name) > 0; }
};

class Parent final : public View {
public:
    using View::View;
    int cuts = 0;
    Action actionNamed(std::string_view name) override {
        if (name == "cut:") return [this](Control&) { ++cuts; };
        return {};
    }
};

class EditMenuTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({400, 300}, 1);
        parent_ = make<Parent>(Rect{0, 0, 400, 300});
        window_->addSubview(parent_);
        editable_ = make<Editable>(Rect{150, 120, 100, 40});
        parent_->addSubview(editable_);
        menu().setItems({{"Cut", "cut:"}, {"Copy", "copy:"}, {"Paste", "paste:"}});
        menu().setArrowDirection(EditMenuArrowDefault);
        menu().setTargetRect({10, 10, 80, 20}, editable_.get());
        hides_ = NotificationCenter::defaultCenter().addObserver(EditMenu::kWillHideNotification, nullptr,
                                                                 [this](const Notification&) { ++willHide_; });
    }
    void TearDown() override {
        menu().setMenuVisible(false, false);
        settleFrames(*window_, 3);  // fades under way end
        UiTest::TearDown();
    }
    static EditMenu& menu() { return EditMenu::shared(); }
    std::vector<std::string> titles() const {
        std::vector<std::string> out;
        if (View* bar = menu().barView())
            for (const auto& b : bar->subviews().front()->subviews())
                out.push_back(static_cast<Button&>(*b).currentTitle());
        return out;
    }
    Button& button(std::size_t i) const {
        return static_cast<Button&>(*menu().barView()->subviews().front()->subviews()[i]);
    }
    Rect barFrame() const { return menu().barView()->frame(); }
    Rect arrowFrame() const {
        View* bar = menu().barView();
        return bar->subviews()[1]->convertRect(bar->subviews()[1]->bounds(), nullptr);
    }

    Ref<Window> window_;
    Ref<Parent> parent_;
    Ref<Editable> editable_;
    Ref<NotificationObserver> hides_;
    int willHide_ = 0;
};

TEST_F(EditMenuTest, ShowsOnlyWhatTheFirstResponderCanPerformAndSendsATapDownTheChain) {
    menu().setMenuVisible(true, false);
    EXPECT_FALSE(menu().isMenuVisible());  // nobody is first responder
    ASSERT_TRUE(editable_->becomeFirstResponder());
    editable_->allowed = {"paste:"};
    menu().setMenuVisible(true, false);
    EXPECT_EQ(titles(), std::vector<std::string>{"Paste"});
    menu().setMenuVisible(false, false);
    editable_->allowed = {};
    menu().setMenuVisible(true, false);
    EXPECT_FALSE(menu().isMenuVisible());  // nothing to offer

    editable_->allowed = {"copy:", "paste:", "cut:"};  // cut: is performed by the parent, further down the chain
    menu().setMenuVisible(true, false);
    ASSERT_EQ(titles(), (std::vector<std::string>{"Cut", "Copy", "Paste"}));
    willHide_ = 0;
    tapAt(*window_, button(1), {5, 5});
    EXPECT_EQ(editable_->performed, std::vector<std::string>{"copy: from Copy"});
    EXPECT_EQ(willHide_, 1);
    EXPECT_FALSE(menu().isMenuVisible());
    menu().setMenuVisible(true, false);
    tapAt(*window_, button(0), {5, 5});
    EXPECT_EQ(parent_->cuts, 1);
}

// The target is (160, 130, 80, 20) in the window; the bar is 36 high, its arrow 8.
TEST_F(EditMenuTest, TheArrowPointsAtTheTargetFromTheSideItsDirectionSays) {
    ASSERT_TRUE(editable_->becomeFirstResponder());
    // The arrow's tip: the middle of its edge that faces the target.
    auto tipOf = [](const Rect& a, int pointing) -> Point {
        switch (pointing) {
        case EditMenuArrowDown:
            return {a.origin.x + a.size.width / 2, a.origin.y + a.size.height};
        case EditMenuArrowUp:
            return {a.origin.x + a.size.width / 2, a.origin.y};
        case EditMenuArrowLeft:
            return {a.origin.x, a.origin.y + a.size.height / 2};
        default:
            return {a.origin.x + a.size.width, a.origin.y + a.size.height / 2};
        }
    };
    struct Case {
        int direction, pointing;
        Point tip;  // the middle of the target's facing edge
    } cases[] = {{EditMenuArrowDefault, EditMenuArrowDown, {200, 130}},
                 {EditMenuArrowDown, EditMenuArrowDown, {200, 130}},
                 {EditMenuArrowUp, EditMenuArrowUp, {200, 150}},
                 {EditMenuArrowLeft, EditMenuArrowLeft, {240, 140}},
                 {EditMenuArrowRight, EditMenuArrowRight, {160, 140}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.direction);
        menu().setArrowDirection(c.direction);
        menu().setMenuVisible(true, false);
        EXPECT_EQ(tipOf(arrowFrame(), c.pointing), c.tip);
        const Rect bar = barFrame(), arrow = arrowFrame();
        // The arrow sits on the bar's edge that faces the target.
        const Point barTip = tipOf(bar, c.pointing);
        EXPECT_TRUE(c.pointing == EditMenuArrowDown || c.pointing == EditMenuArrowUp ? barTip.y == c.tip.y
                                                                                     : barTip.x == c.tip.x);
        EXPECT_GT(bar.size.width * bar.size.height, arrow.size.width * arrow.size.height);
        menu().setMenuVisible(false, false);
    }
    // No room above: the default goes below.
    menu().setArrowDirection(EditMenuArrowDefault);
    menu().setTargetRect({0, 0, 100, 20}, editable_.get());  // y = 120 in the window
    editable_->setFrame({150, 20, 100, 40});
    menu().setMenuVisible(true, false);
    EXPECT_DOUBLE_EQ(barFrame().origin.y, 40);
}

// A touch elsewhere hides the menu and still does what it does there.
TEST_F(EditMenuTest, ATouchElsewhereHidesItAndGoesOnToItsView) {
    auto other = make<Button>(Rect{10, 250, 60, 30});
    int taps = 0;
    other->addTarget(
        nullptr, [&](Control&) { ++taps; }, ControlEventTouchUpInside);
    parent_->addSubview(other);
    ASSERT_TRUE(editable_->becomeFirstResponder());
    menu().setMenuVisible(true, true);
    Ref<View> bar(menu().barView());
    window_->renderFrame();
    advance(EditMenu::kFadeDuration / 2);
    const double shown = bar->layer().presentationLayer()->opacity();
    EXPECT_GT(shown, 0.05);  // fading in
    EXPECT_LT(shown, 0.95);
    settleFrames(*window_, 3);
    EXPECT_DOUBLE_EQ(bar->layer().presentationLayer()->opacity(), 1);
    {
        // Drawn over the white window (0.1 grey at 0.95): the strip and the arrow just short of its tip.
        TempFolder folder;
        window_->setBackgroundColor(Color::rgba(1, 1, 1));
        auto png = renderPng(*window_, folder);
        const Rect frame = bar->frame();
        EXPECT_THAT(png->rgb(int(frame.origin.x) + 2, int(frame.origin.y) + 2), ColorNear(std::array{37, 37, 37}, 3));
        EXPECT_THAT(png->rgb(200, 127), ColorNear(std::array{37, 37, 37}, 3));
        EXPECT_THAT(png->rgb(190, 129), ColorNear(std::array{255, 255, 255}, 3));  // beside the tip
    }
    willHide_ = 0;
    tapAt(*window_, *other, {30, 15});
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(willHide_, 1);
    EXPECT_FALSE(menu().isMenuVisible());
    EXPECT_EQ(bar->window(), window_.get());  // fading out
    settleFrames(*window_, 3);
    EXPECT_EQ(bar->superview(), nullptr);
    tapAt(*window_, *other, {30, 15});
    EXPECT_EQ(willHide_, 1);  // nothing left to hide
}

}  // namespace
}  // namespace mixlo::test
