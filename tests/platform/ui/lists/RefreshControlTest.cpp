// SPDX-License-Identifier: GPL-3.0-or-later
// Pulling a collection's content down past its top to refresh it, as the
// user sees it: the spinner in the space above the content, held until the
// refresh ends, then closing up.
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/lists/RefreshControl.h"
#include "tests/platform/ui/lists/CollectionTestSupport.h"

namespace mixlo::test {
namespace {

// 40 full-width 100-pt items in a 400x400 window, a refresh control on top.
struct Pullable : Grid {
    Ref<RefreshControl> refresh = make<RefreshControl>();
    int refreshes = 0;

    explicit Pullable(double scale) : Grid(scale, {400, 400}) {
        layout->setItemSize({400, 100});
        layout->setMinimumLineSpacing(0);
        layout->setMinimumInteritemSpacing(0);
        source.fill(1, 40);
        show();
        refresh->spinner().setColor(Color::rgba(0, 0, 0));
        refresh->addTarget(
            nullptr, [this](Control&) { ++refreshes; }, ControlEventValueChanged);
        collection->addSubview(refresh);
    }
    double offset() const { return collection->contentOffset().y; }
    double insetTop() const { return collection->contentInset().top; }
    // The pixels of the spinner's square, 30 pt below the content's top edge.
    std::vector<std::array<int, 3>> spinnerPixels(const Png& png, double contentTop) const {
        std::vector<std::array<int, 3>> pixels;
        for (double y = contentTop - 40; y < contentTop - 20; y += 0.5)
            for (double x = 190; x < 210; x += 0.5) pixels.push_back(at(png, x, y));
        return pixels;
    }
};

class RefreshControlTest : public UiTest {
protected:
    // Runs the clock to the n-th 60 Hz refresh from now and a hair beyond.
    void frames(int n) { advance((std::round(now() * 60) + n) / 60 + 1e-9 - now()); }
    // A finger pulls the content `distance` down over 10 frames, holds still and lets go.
    void pull(Window& window, double distance) {
        window.dispatchTouch(1, TouchPhase::Began, {200, 100});
        for (int i = 1; i <= 10; ++i) {
            frames(1);
            window.dispatchTouch(1, TouchPhase::Moved, {200, 100 + distance * i / 10});
        }
        advance(0.2);  // no velocity at the lift
        window.dispatchTouch(1, TouchPhase::Ended, {200, 100 + distance});
    }
};

TEST_F(RefreshControlTest, APullPastSixtyPointsRefreshesOnceAndHoldsTheSpinnerUntilItEnds) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Pullable p(scale);
        pull(*p.window, 80);
        EXPECT_EQ(p.refreshes, 1);
        EXPECT_TRUE(p.refresh->isRefreshing());
        EXPECT_EQ(p.insetTop(), 60);
        frames(20);
        EXPECT_EQ(p.offset(), -60) << "the content rests below the spinner";
        auto png = p.frame();
        EXPECT_EQ(p.at(*png, 100, 61), itemColor(0));
        auto first = p.spinnerPixels(*png, 60);
        EXPECT_TRUE(std::any_of(first.begin(), first.end(), [](auto& c) { return c != kWhite; })) << "drawn";
        advance(1.0 / 12);
        png = p.frame();
        EXPECT_NE(p.spinnerPixels(*png, 60), first) << "it turned a step";

        // Held: another pull while refreshing asks nothing more, and the inset stays.
        pull(*p.window, 80);
        frames(30);
        EXPECT_EQ(p.refreshes, 1);
        EXPECT_EQ(p.insetTop(), 60);
        EXPECT_EQ(p.offset(), -60);

        p.refresh->endRefreshing();
        Transaction::flush();
        frames(9);
        EXPECT_NEAR(p.offset(), -30, 0.5) << "closing up over 0.3 s, half way";
        png = p.frame();
        for (double y = 0; y < 30; y += 0.5)
            for (double x = 180; x < 220; x += 0.5) ASSERT_EQ(p.at(*png, x, y), kWhite) << "stopped, hidden";
        frames(9);
        EXPECT_EQ(p.insetTop(), 0);
        EXPECT_EQ(p.offset(), 0);
        EXPECT_FALSE(p.refresh->isRefreshing());
        png = p.frame();
        EXPECT_EQ(p.at(*png, 100, 1), itemColor(0));
        EXPECT_EQ(p.at(*png, 100, 399), itemColor(3));
        EXPECT_EQ(p.refresh->superview(), p.collection.get());
        EXPECT_EQ(p.refresh->frame(), (Rect{0, -60, 400, 60})) << "the control stays above the content";
    }
}

TEST_F(RefreshControlTest, ShortOrLatePullsRefreshNothing) {
    struct Case {
        const char* what;
        double from, distance;
    } cases[] = {
        {"50 pt", 0, 50},
        {"just short of 60 pt", 0, 59},
        {"80 pt that mostly scroll the content back", 40, 80},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Pullable p(1);
        p.collection->setContentOffset({0, c.from});
        pull(*p.window, c.distance);
        frames(30);
        EXPECT_EQ(p.refreshes, 0);
        EXPECT_FALSE(p.refresh->isRefreshing());
        EXPECT_EQ(p.insetTop(), 0);
        EXPECT_EQ(p.offset(), 0);
    }
}

TEST_F(RefreshControlTest, EndingWhenScrolledAwayDropsTheSpaceAtOnce) {
    Pullable p(1);
    pull(*p.window, 100);
    frames(20);
    ASSERT_EQ(p.refreshes, 1);
    for (int i = 0; i < 5; ++i) p.window->dispatchWheel({200, 200}, 0, -1);
    EXPECT_EQ(p.offset(), 140);
    p.refresh->endRefreshing();
    EXPECT_EQ(p.insetTop(), 0);
    EXPECT_EQ(p.offset(), 140) << "what shows does not move";
    // And the next pull refreshes again.
    p.collection->setContentOffset({0, 0});
    pull(*p.window, 80);
    EXPECT_EQ(p.refreshes, 2);
    EXPECT_EQ(p.insetTop(), 60);
}

}  // namespace
}  // namespace mixlo::test
