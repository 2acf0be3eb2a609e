// SPDX-License-Identifier: GPL-3.0-or-later
#include <string>
#include <vector>

#include "platform/ui/Previewing.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using P = TouchPhase;

// A white card that counts its appearances and offers two actions.
class Card : public ViewController, public PreviewActionProvider {
public:
    Card() { setPreferredContentSize({0, 175}); }
    void loadView() override {
        auto v = make<View>();
        v->setBackgroundColor(Color::white(1));
        setView(v);
    }
    void viewDidAppear(bool) override { ++appeared; }
    void viewDidDisappear(bool) override { ++disappeared; }
    std::vector<PreviewAction> previewActionItems() override {
        return {{"First", [this] { picked.push_back("First"); }}, {"Second", [this] { picked.push_back("Second"); }}};
    }
    int appeared = 0, disappeared = 0;
    std::vector<std::string> picked;
};

// The top half of a 400x600 window peeks; the bottom half has nothing to show.
class PreviewingTest : public UiTest, public PreviewingDelegate {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = makeWindow({400, 600}, 1);
        window->setBackgroundColor(Color::white(0));
        list = make<View>(Rect{0, 0, 400, 600});
        window->addSubview(list);
        list->addGestureRecognizer(make<TapGestureRecognizer>([this](GestureRecognizer&) { ++taps; }));
        previewing = Previewing::registerView(*list, *this);
    }
    void TearDown() override {
        previewing->unregister();
        UiTest::TearDown();
    }
    Ref<ViewController> previewingViewControllerForLocation(Previewing& p, Point location) override {
        if (location.y >= 300) return nullptr;
        p.setSourceRect({0, location.y, 400, 50});
        card = make<Card>();
        return card;
    }
    void previewingCommitViewController(Previewing& p, ViewController& c) override {
        EXPECT_FALSE(p.isPeeking()) << "the card is gone before the commit";
        EXPECT_EQ(&c, card.get());
        ++commits;
    }
    void press(int finger, Point at, std::initializer_list<double> forces) {
        window->dispatchTouch(finger, P::Began, at, 0.1);
        for (double f : forces) window->dispatchTouch(finger, P::Moved, at, f);
    }

    Ref<Window> window;
    Ref<View> list;
    Ref<Previewing> previewing;
    Ref<Card> card;
    int taps = 0, commits = 0;
    TempFolder folder;
};

TEST_F(PreviewingTest, AFirmPressShowsTheCardCentredOverADimAndLiftingEndsIt) {
    press(1, {200, 100}, {0.3});
    EXPECT_FALSE(previewing->isPeeking()) << "a light press is no peek";
    window->dispatchTouch(1, P::Moved, {200, 100}, 0.5);
    ASSERT_TRUE(previewing->isPeeking());
    EXPECT_EQ(card->appeared, 1);
    EXPECT_EQ(card->view()->frame(), (Rect{40, 212.5, 320, 175}));
    EXPECT_EQ(previewing->sourceRect(), (Rect{0, 100, 400, 50}));

    // Over the black window: the dim shows 60 % black, the card white.
    std::unique_ptr<Png> png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(20, 20), ColorNear(std::array<int, 3>{0, 0, 0}, 2));
    EXPECT_THAT(png->rgb(200, 300), ColorNear(std::array<int, 3>{255, 255, 255}, 2));
    list->setBackgroundColor(Color::white(1));
    png = renderPng(*window, folder);
    EXPECT_THAT(png->rgb(20, 20), ColorNear(std::array<int, 3>{153, 153, 153}, 2));

    EXPECT_NE(window->hitTest({200, 300}), card->view()) << "the card takes no touch of its own";
    window->dispatchTouch(1, P::Moved, {260, 100}, 0.6);  // sideways: still peeking
    EXPECT_TRUE(previewing->isPeeking());
    window->dispatchTouch(1, P::Ended, {260, 100}, 0);
    EXPECT_FALSE(previewing->isPeeking());
    EXPECT_EQ(card->disappeared, 1);
    EXPECT_EQ(previewing->peekView(), nullptr);
    EXPECT_EQ(window->subviews().size(), 1u) << "the dim left the window";
    EXPECT_EQ(taps, 0) << "the peek took the touch from the list";
    EXPECT_EQ(commits, 0);
}

TEST_F(PreviewingTest, ADeeperPressOrReturnCommitsOnce) {
    press(1, {200, 100}, {0.5, 0.8, 0.95, 1.0});
    EXPECT_EQ(commits, 1);
    EXPECT_FALSE(previewing->isPeeking());
    EXPECT_EQ(card->disappeared, 1);
    window->dispatchTouch(1, P::Ended, {200, 100}, 0);
    EXPECT_EQ(commits, 1);

    press(2, {200, 100}, {0.6});
    ASSERT_TRUE(previewing->isPeeking());
    EXPECT_TRUE(window->dispatchKeyDown({"\r"}));
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(previewing->isPeeking());
    window->dispatchTouch(2, P::Ended, {200, 100}, 0);
    EXPECT_EQ(commits, 2);
    EXPECT_FALSE(window->dispatchKeyDown({"\r"})) << "Return is the card's only while it shows";
}

TEST_F(PreviewingTest, DraggingUpShowsTheActionsAndTheReleasePicksTheOneUnderIt) {
    press(1, {200, 250}, {0.6});
    window->dispatchTouch(1, P::Moved, {200, 225}, 0.6);
    EXPECT_TRUE(previewing->shownActionTitles().empty()) << "25 pt is not enough";
    window->dispatchTouch(1, P::Moved, {200, 210}, 0.6);
    EXPECT_EQ(previewing->shownActionTitles(), (std::vector<std::string>{"First", "Second"}));
    // The card moves up to make room: card, gap, two rows, centred.
    const Rect cardFrame = card->view()->frame();
    EXPECT_EQ(cardFrame, (Rect{40, 157.5, 320, 175}));
    const double secondRow = cardFrame.maxY() + 10 + 50 + 25;
    window->dispatchTouch(1, P::Moved, {200, secondRow}, 0.6);
    window->dispatchTouch(1, P::Ended, {200, secondRow}, 0);
    EXPECT_EQ(card->picked, (std::vector<std::string>{"Second"}));
    EXPECT_FALSE(previewing->isPeeking());

    // Released away from the rows: nothing picked.
    press(2, {200, 250}, {0.6});
    window->dispatchTouch(2, P::Moved, {200, 200}, 0.6);
    window->dispatchTouch(2, P::Ended, {10, 10}, 0);
    EXPECT_TRUE(card->picked.empty());
    EXPECT_EQ(commits, 0);
}

TEST_F(PreviewingTest, NoPeekWithoutAPreviewAPressureOrARegistration) {
    struct Case {
        const char* what;
        Point at;
        double force;
    };
    for (const Case& c :
         {Case{"nothing to show there", {200, 400}, 0.7}, Case{"a mouse has no pressure", {200, 100}, 0}}) {
        const int before = taps;
        window->dispatchTouch(1, P::Began, c.at, c.force);
        window->dispatchTouch(1, P::Moved, c.at, c.force);
        EXPECT_FALSE(previewing->isPeeking()) << c.what;
        window->dispatchTouch(1, P::Ended, c.at, 0);
        EXPECT_EQ(taps, before + 1) << c.what << ": the list keeps its tap";
    }
    previewing->unregister();
    EXPECT_TRUE(list->gestureRecognizers().size() == 1u);
    press(1, {200, 100}, {0.9});
    EXPECT_FALSE(previewing->isPeeking());
    window->dispatchTouch(1, P::Ended, {200, 100}, 0);
}

}  // namespace
}  // namespace mixlo::test
