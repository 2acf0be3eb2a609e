// SPDX-License-Identifier: GPL-3.0-or-later
// The scroll view as a user sees it: 100-pt colour bands in 4000 pt of content
// behind a 400x400 window, dragged, flung, pulled and wheeled, read back from
// the drawn frame at scales 1 and 2.
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/UiClasses.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

constexpr double kBand = 100;

// Band k's colour: red tells the band apart.
std::array<int, 3> bandColor(int k) { return {40 + 5 * k, 200 - 4 * k, 100}; }

struct Bands {
    double scale;
    TempFolder folder;
    Ref<Window> window = makeWindow({400, 400}, scale);
    Ref<ScrollView> scroll = make<ScrollView>(Rect{0, 0, 400, 400});

    explicit Bands(double s) : scale(s) {
        setScreenScale(s);
        window->setBackgroundColor(Color::rgba(1, 1, 1));
        scroll->setContentSize({400, 4000});
        for (int k = 0; k < 40; ++k) {
            auto band = make<View>(Rect{0, k * kBand, 400, kBand});
            auto c = bandColor(k);
            band->setBackgroundColor(Color::rgba(c[0] / 255.0, c[1] / 255.0, c[2] / 255.0));
            band->setUserInteractionEnabled(false);
            scroll->addSubview(band);
        }
        window->addSubview(scroll);
    }
    double offset() const { return scroll->contentOffset().y; }
    std::unique_ptr<Png> frame() { return renderPng(*window, folder); }
    // The colour at a point of the window.
    std::array<int, 3> at(const Png& png, double x, double y) const { return png.rgb(int(x * scale), int(y * scale)); }
    // The band shown at window row y, or -1 for none.
    int bandAt(const Png& png, double y) const {
        auto p = at(png, 100, y);
        for (int k = 0; k < 40; ++k)
            if (p == bandColor(k)) return k;
        return -1;
    }
    // Every probe row away from a band's edge shows band floor((offset + y) / 100).
    void expectBandsFollowTheOffset() {
        auto png = frame();
        for (double y = 5; y < 400; y += 23) {
            double at = offset() + y;
            if (std::fmod(at, kBand) < 2 || std::fmod(at, kBand) > kBand - 2) continue;
            EXPECT_EQ(bandAt(*png, y), int(std::floor(at / kBand))) << "offset " << offset() << " row " << y;
        }
    }
};

class ScrollViewTest : public UiTest {
protected:
    // The finger goes from `from` to `to` over `frames` frames, one move per frame.
    void drag(Window& window, Point from, Point to, int frames) {
        for (int i = 1; i <= frames; ++i) {
            this->frames(1);
            window.dispatchTouch(1, TouchPhase::Moved,
                                 {from.x + (to.x - from.x) * i / frames, from.y + (to.y - from.y) * i / frames});
        }
    }
    // Runs the clock to the n-th 60 Hz refresh from now and a hair beyond,
    // so the frame due then runs even when its time rounds up.
    void frames(int n) { advance((std::round(now() * 60) + n) / 60 + 1e-9 - now()); }
};

TEST_F(ScrollViewTest, AFlingCoastsToTheClosedFormOfTheDecay) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Bands f(scale);
        // 200 pt up at 1000 pt/s (12 frames of 16.7 pt), lifted while moving.
        f.window->dispatchTouch(1, TouchPhase::Began, {200, 300});
        drag(*f.window, {200, 300}, {200, 100}, 12);
        EXPECT_TRUE(f.scroll->isDragging());
        EXPECT_NEAR(f.offset(), 200, 1e-9) << "the whole translation, the first 10 pt included";
        f.window->dispatchTouch(1, TouchPhase::Ended, {200, 100});
        EXPECT_TRUE(f.scroll->isDecelerating());
        // x(t) = x0 + v0 (1 - 0.998^(1000 t)) / (-1000 ln 0.998)
        const double perSecond = -1000 * std::log(0.998);
        frames(30);
        EXPECT_NEAR(f.offset(), 200 + 1000 * (1 - std::pow(0.998, 500)) / perSecond, 1e-3);
        f.expectBandsFollowTheOffset();
        advance(4);
        EXPECT_FALSE(f.scroll->isDecelerating());
        EXPECT_NEAR(f.offset(), 200 + 1000 / perSecond, 3);
        const double rest = f.offset();
        advance(1);
        EXPECT_EQ(f.offset(), rest) << "it stopped";
        f.expectBandsFollowTheOffset();
    }
}

TEST_F(ScrollViewTest, ItTellsWhenAFingerStartsAndWhenTheContentComesToRest) {
    Bands f(1);
    std::vector<std::string> heard;
    f.scroll->setWillBeginDraggingHandler(
        [&](ScrollView& s) { heard.push_back("drag at " + std::to_string(int(s.contentOffset().y))); });
    f.scroll->setScrollEndedHandler([&] { heard.push_back("rest at " + std::to_string(int(f.offset()))); });
    auto fling = [&](Point from, Point to) {
        f.window->dispatchTouch(1, TouchPhase::Began, from);
        drag(*f.window, from, to, 12);
        f.window->dispatchTouch(1, TouchPhase::Ended, to);
    };

    // A fling: one drag, and rest only once the coast has ended.
    fling({200, 300}, {200, 100});
    EXPECT_EQ(heard, (std::vector<std::string>{"drag at 0"}));
    frames(30);
    EXPECT_EQ(heard.size(), 1u) << "still coasting";
    advance(4);
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1], "rest at " + std::to_string(int(f.offset())));

    // A coast caught by a new finger never comes to rest by itself; the lift of
    // the finger held still rests at once.
    heard.clear();
    fling({200, 300}, {200, 100});
    frames(10);
    f.window->dispatchTouch(1, TouchPhase::Began, {200, 200});
    drag(*f.window, {200, 200}, {200, 150}, 6);
    advance(0.2);  // held still: no velocity at the lift
    f.window->dispatchTouch(1, TouchPhase::Ended, {200, 150});
    advance(2);
    ASSERT_EQ(heard.size(), 3u);
    EXPECT_EQ(heard[2], "rest at " + std::to_string(int(f.offset()))) << "one rest, after the second drag";

    // Pulled past the top and let go: the spring back comes to rest at the edge.
    heard.clear();
    f.scroll->setContentOffset({0, 0});
    f.window->dispatchTouch(1, TouchPhase::Began, {200, 100});
    drag(*f.window, {200, 100}, {200, 200}, 10);
    advance(0.2);
    f.window->dispatchTouch(1, TouchPhase::Ended, {200, 200});
    frames(30);
    EXPECT_EQ(heard, (std::vector<std::string>{"drag at 0", "rest at 0"}));

    // A wheel step rests where it moved to, with no drag told.
    heard.clear();
    f.scroll->setContentOffset({0, 500});
    f.scroll->scrollByWheel({0, 40});
    EXPECT_EQ(heard, (std::vector<std::string>{"rest at 540"}));
}

TEST_F(ScrollViewTest, FastDecelerationStopsSooner) {
    Bands f(1);
    f.scroll->setDecelerationRate(scrolling::kDecelerationFast);
    f.window->dispatchTouch(1, TouchPhase::Began, {200, 300});
    drag(*f.window, {200, 300}, {200, 100}, 12);
    f.window->dispatchTouch(1, TouchPhase::Ended, {200, 100});
    advance(2);
    EXPECT_NEAR(f.offset(), 200 + 1000 / (-1000 * std::log(0.99)), 3);
}

TEST_F(ScrollViewTest, PulledBeyondAnEdgeItFollowsAtRubberBandAndSpringsBack) {
    struct Case {
        const char* what;
        double startOffset;
        Point from, to;
        double pulled, edge;
    } cases[] = {
        {"top", 0, {200, 100}, {200, 200}, -55, 0},
        {"bottom", 3600, {200, 300}, {200, 200}, 3655, 3600},
    };
    for (double scale : {1.0, 2.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(scale));
            Bands f(scale);
            f.scroll->setContentOffset({0, c.startOffset});
            f.window->dispatchTouch(1, TouchPhase::Began, c.from);
            drag(*f.window, c.from, c.to, 10);
            advance(0.2);  // held still: no velocity at the lift
            EXPECT_NEAR(f.offset(), c.pulled, 1e-9);
            auto png = f.frame();
            if (c.edge == 0) {
                EXPECT_EQ(f.at(*png, 100, 50), (std::array<int, 3>{255, 255, 255})) << "the window shows above";
                EXPECT_EQ(f.bandAt(*png, 60), 0);
            } else {
                EXPECT_EQ(f.at(*png, 100, 350), (std::array<int, 3>{255, 255, 255})) << "the window shows below";
                EXPECT_EQ(f.bandAt(*png, 340), 39);
            }
            f.window->dispatchTouch(1, TouchPhase::Ended, c.to);
            frames(12);
            EXPECT_GT(std::abs(f.offset() - c.edge), 0) << "on its way back";
            EXPECT_LT(std::abs(f.offset() - c.edge), 55 * 0.5) << "ease-out: more than half way at half time";
            frames(12);
            EXPECT_EQ(f.offset(), c.edge) << "0.4 s after the lift";
            f.expectBandsFollowTheOffset();
        }
    }
}

TEST_F(ScrollViewTest, AFlingPastTheEndOvershootsAndComesBack) {
    Bands f(1);
    f.scroll->setContentOffset({0, 3300});
    f.window->dispatchTouch(1, TouchPhase::Began, {200, 300});
    drag(*f.window, {200, 300}, {200, 100}, 12);
    f.window->dispatchTouch(1, TouchPhase::Ended, {200, 100});
    double furthest = 0;
    for (int i = 0; i < 180; ++i) {
        frames(1);
        furthest = std::max(furthest, f.offset());
    }
    EXPECT_GT(furthest, 3600);
    EXPECT_LT(furthest, 3600 + 100);
    EXPECT_EQ(f.offset(), 3600);
    EXPECT_FALSE(f.scroll->isDecelerating());
}

TEST_F(ScrollViewTest, TheIndicatorShowsTheVisiblePartThenFades) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Bands f(scale);
        auto png = f.frame();
        const double x = 400 - 3 - 2.5 / 2;  // the bar's middle, 3 pt from the edge
        EXPECT_EQ(f.at(*png, x, 40), bandColor(0)) << "no indicator before any motion";
        f.window->dispatchTouch(1, TouchPhase::Began, {200, 300});
        drag(*f.window, {200, 300}, {200, 100}, 12);
        advance(0.2);
        ASSERT_NEAR(f.offset(), 200, 1e-9);
        // 400 / 4000 of the 400-pt track is 40 pt, starting 200 / 3600 of the remaining 360 down.
        Rect bar = f.scroll->verticalScrollIndicator().frame();
        EXPECT_NEAR(bar.size.height, 40, 1e-9);
        EXPECT_NEAR(bar.minY() - f.offset(), 20, 1e-9);
        png = f.frame();
        auto shaded = [&](double y) {
            auto band = bandColor(int(std::floor((f.offset() + y) / kBand)));
            std::array<int, 3> dark{};
            for (int i = 0; i < 3; ++i) dark[i] = int(std::lround(band[i] * 0.65));
            return dark;
        };
        for (double y : {22.0, 40.0, 58.0}) EXPECT_THAT(f.at(*png, x, y), ColorNear(shaded(y), 2)) << y;
        for (double y : {17.0, 63.0}) EXPECT_EQ(f.at(*png, x, y), bandColor(int((f.offset() + y) / kBand))) << y;
        f.window->dispatchTouch(1, TouchPhase::Ended, {200, 100});  // no velocity: the motion stops here
        advance(0.5);
        png = f.frame();
        EXPECT_THAT(f.at(*png, x, 40), ColorNear(shaded(40), 2)) << "still shown when the fade starts";
        advance(0.125);
        png = f.frame();
        EXPECT_NE(f.at(*png, x, 40), shaded(40)) << "fading";
        advance(0.125);
        png = f.frame();
        EXPECT_EQ(f.at(*png, x, 40), bandColor(2)) << "gone 0.75 s after the stop";
    }
}

// Notch after notch the indicator stays; it fades 0.5 s after the last one.
TEST_F(ScrollViewTest, AWheelTurnedOnKeepsTheIndicatorUntilItStops) {
    Bands f(1);
    const View& bar = f.scroll->verticalScrollIndicator();
    auto shown = [&] { return bar.layer().presentationState(now()).opacity; };
    for (int i = 0; i < 5; ++i) {
        f.window->dispatchWheel({200, 200}, 0, -1);
        advance(0.4);
        EXPECT_EQ(shown(), 1) << "notch " << i;
    }
    advance(0.1 + 0.125);
    EXPECT_GT(shown(), 0.05);
    EXPECT_LT(shown(), 0.95) << "fading from 0.5 s after the last notch";
    advance(0.125 + 1e-6);
    EXPECT_EQ(shown(), 0);
    f.window->dispatchWheel({200, 200}, 0, -1);
    EXPECT_EQ(shown(), 1) << "a new notch shows it again";
}

TEST_F(ScrollViewTest, TheEndOfAScrollIsToldOnceTheContentRests) {
    Bands f(1);
    int ended = 0;
    double offsetAtEnd = -1;
    f.scroll->setScrollEndedHandler([&] {
        ++ended;
        offsetAtEnd = f.offset();
    });
    f.window->dispatchTouch(1, TouchPhase::Began, {200, 300});
    drag(*f.window, {200, 300}, {200, 100}, 12);
    f.window->dispatchTouch(1, TouchPhase::Ended, {200, 100});
    frames(30);
    EXPECT_EQ(ended, 0) << "still coasting";
    advance(4);
    EXPECT_EQ(ended, 1);
    EXPECT_EQ(offsetAtEnd, f.offset());

    auto& headless = static_cast<HeadlessBackend&>(f.window->backend());
    EXPECT_TRUE(headless.sendWheel({200, 200}, 0, -1));
    EXPECT_EQ(ended, 2) << "a wheel step rests at once";
    EXPECT_FALSE(headless.sendWheel({200, 200}, 0, -1000) && headless.sendWheel({200, 200}, 0, -1));
    EXPECT_EQ(ended, 3) << "a step that moves nothing tells nothing";
}

TEST_F(ScrollViewTest, WheelNotchesMoveFortyPointsAndClampWithoutBounce) {
    for (double scale : {1.0, 2.0}) {
        SCOPED_TRACE(scale);
        Bands f(scale);
        auto& headless = static_cast<HeadlessBackend&>(f.window->backend());
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(headless.sendWheel({200, 200}, 0, -1));
        EXPECT_EQ(f.offset(), 120);
        f.expectBandsFollowTheOffset();
        EXPECT_TRUE(headless.sendWheel({200, 200}, 0, 0.5)) << "a precise wheel's half notch";
        EXPECT_EQ(f.offset(), 100);
        EXPECT_TRUE(headless.sendWheel({200, 200}, 0, 3));
        EXPECT_EQ(f.offset(), 0) << "clamped at the top";
        EXPECT_FALSE(headless.sendWheel({200, 200}, 0, 1)) << "nothing moves beyond the top";
        EXPECT_TRUE(headless.sendWheel({200, 200}, 0, -1000));
        EXPECT_EQ(f.offset(), 3600);
        EXPECT_FALSE(headless.sendWheel({200, 200}, 0, -1));
        EXPECT_EQ(f.offset(), 3600);
        EXPECT_FALSE(f.scroll->isDecelerating());
        advance(1);
        EXPECT_EQ(f.offset(), 3600) << "no bounce";
        f.expectBandsFollowTheOffset();
        EXPECT_FALSE(headless.sendWheel({450, 200}, 0, 1)) << "outside the window";
    }
}

TEST_F(ScrollViewTest, TheInnermostScrollViewThatCanMoveTakesTheWheel) {
    // A strip that scrolls sideways (1200 pt in 400) inside the first band.
    Bands f(1);
    auto strip = make<ScrollView>(Rect{0, 0, 400, 100});
    strip->setContentSize({1200, 100});
    f.scroll->addSubview(strip);
    struct Step {
        const char* what;
        Point at;
        double dx, dy;
        std::uint32_t modifiers;
        bool taken;
        double stripX, outerY;
    } steps[] = {
        {"vertical over the strip goes to the page", {200, 50}, 0, -1, 0, true, 0, 40},
        {"back up", {200, 10}, 0, 1, 0, true, 0, 0},
        {"shift turns the wheel sideways", {200, 50}, 0, -2, KeyModifierShift, true, 80, 0},
        {"a horizontal wheel", {200, 50}, 1, 0, 0, true, 120, 0},
        {"left again", {200, 50}, -3, 0, 0, true, 0, 0},
        {"at its left edge nobody moves sideways", {200, 50}, -1, 0, 0, false, 0, 0},
        {"the strip's right edge", {200, 50}, 0, -100, KeyModifierShift, true, 800, 0},
        {"shift over the page alone", {200, 300}, 0, 1, KeyModifierShift, false, 800, 0},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.what);
        EXPECT_EQ(f.window->dispatchWheel(s.at, s.dx, s.dy, s.modifiers), s.taken);
        EXPECT_EQ(strip->contentOffset().x, s.stripX);
        EXPECT_EQ(f.offset(), s.outerY);
    }
}

// A control that keeps horizontal drags, as sliders and switches do.
class SidewaysControl : public Control {
public:
    using Control::Control;
    bool keepsTrackingDuringHorizontalScroll() const override { return true; }
};

TEST_F(ScrollViewTest, ContentTouchesWaitForTheScrollViewToDecide) {
    using P = TouchPhase;
    struct Step {
        double after;  // seconds before it
        P phase;
        Point at;
    };
    struct Case {
        const char* what;
        bool sideways, delays;
        std::vector<Step> steps;
        std::vector<unsigned> events;
        bool scrolled;
    };
    const Case cases[] = {
        {"a tap reaches the control at the lift",
         false,
         true,
         {{0, P::Began, {100, 150}}, {0.05, P::Ended, {100, 150}}},
         {1, 64},
         false},
        {"a quick drag is the scroll view's alone",
         false,
         true,
         {{0, P::Began, {100, 150}},
          {0.05, P::Moved, {100, 135}},
          {0.05, P::Moved, {100, 120}},
          {0.05, P::Ended, {100, 120}}},
         {},
         true},
        {"held, the control has it; a later drag cancels it",
         false,
         true,
         {{0, P::Began, {100, 150}}, {0.2, P::Moved, {100, 130}}, {0.05, P::Ended, {100, 130}}},
         {1, 256},
         true},
        {"a later sideways drag cancels a plain control",
         false,
         true,
         {{0, P::Began, {100, 150}}, {0.2, P::Moved, {130, 150}}, {0.05, P::Ended, {130, 150}}},
         {1, 256},
         false},
        {"a later sideways drag stays with a sideways control",
         true,
         true,
         {{0, P::Began, {100, 150}}, {0.2, P::Moved, {130, 150}}, {0.05, P::Ended, {130, 150}}},
         {1, 64},
         false},
        {"a quick sideways drag goes to a sideways control",
         true,
         true,
         {{0, P::Began, {100, 150}}, {0.05, P::Moved, {130, 150}}, {0.05, P::Ended, {130, 150}}},
         {1, 64},
         false},
        {"a later vertical drag cancels even a sideways control",
         true,
         true,
         {{0, P::Began, {100, 150}}, {0.2, P::Moved, {100, 130}}, {0.05, P::Ended, {100, 130}}},
         {1, 256},
         true},
        {"without the delay the control has it at once",
         false,
         false,
         {{0, P::Began, {100, 150}}, {0.01, P::Moved, {100, 130}}, {0.05, P::Ended, {100, 130}}},
         {1, 256},
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bands f(1);
        f.scroll->setDelaysContentTouches(c.delays);
        Ref<Control> control = c.sideways ? Ref<Control>(make<SidewaysControl>(Rect{50, 100, 300, 100}))
                                          : make<Control>(Rect{50, 100, 300, 100});
        std::vector<unsigned> events;
        for (unsigned bit = 1; bit <= 4096; bit <<= 1)
            control->addTarget(
                nullptr, [&events, bit](Control&) { events.push_back(bit); }, bit);
        f.scroll->addSubview(control);
        for (const auto& s : c.steps) {
            advance(s.after);
            f.window->dispatchTouch(1, s.phase, s.at);
            if (s.phase == P::Began) {
                EXPECT_EQ(!events.empty(), !c.delays) << "touch-down reached it at once";
            }
        }
        std::erase(events, unsigned(ControlEventTouchDragInside));  // as many as there were moves
        EXPECT_EQ(events, c.events);
        EXPECT_EQ(f.offset() != 0, c.scrolled);
        EXPECT_FALSE(control->isTracking());
        advance(1);
    }
}

// A row with swipes of its own in a scroll view that does not scroll
// sideways: a sideways swipe is the row's, a vertical drag still scrolls,
// and a scroll view that scrolls sideways keeps the sideways drag.
TEST_F(ScrollViewTest, ASidewaysSwipeOverContentWithGesturesIsTheContents) {
    struct Case {
        const char* what;
        double contentWidth;
        Point to;
        bool swiped, scrolled;
    };
    const Case cases[] = {
        {"sideways: the row's swipe", 400, {180, 150}, true, false},
        {"vertical: the scroll view's", 400, {100, 60}, false, true},
        {"sideways where the content is wider: the scroll view's", 800, {180, 150}, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Bands f(1);
        f.scroll->setContentSize({c.contentWidth, 4000});
        auto row = make<View>(Rect{0, 100, 400, 100});
        bool swiped = false;
        auto swipe = make<SwipeGestureRecognizer>(
            [&swiped](GestureRecognizer& g) { swiped |= g.state() == GestureState::Ended; });
        swipe->setDirection(SwipeGestureRecognizer::DirectionRight);
        row->addGestureRecognizer(swipe);
        f.scroll->addSubview(row);
        f.window->dispatchTouch(1, TouchPhase::Began, {100, 150});
        for (int step = 1; step <= 3; ++step) {
            advance(0.05);
            f.window->dispatchTouch(1, TouchPhase::Moved,
                                    {100 + (c.to.x - 100) * step / 3, 150 + (c.to.y - 150) * step / 3});
        }
        f.window->dispatchTouch(1, TouchPhase::Ended, c.to);
        EXPECT_EQ(swiped, c.swiped);
        EXPECT_EQ(f.offset() != 0 || f.scroll->contentOffset().x != 0, c.scrolled);
        advance(1);
    }
}

// A slider's thumb dragged quickly sideways in a scroll view that holds
// touches back follows the whole drag: the slider sees the touch begin where
// it went down, not where it was when the scroll view let it go.
TEST_F(ScrollViewTest, AQuickSidewaysThumbDragKeepsItsGrab) {
    Bands f(1);
    auto slider = make<Slider>(Rect{50, 100, 300, 34});
    slider->setValue(0.5);
    f.scroll->addSubview(slider);
    const Rect thumb = slider->convertRect(slider->thumbRect(), nullptr);
    const double travel = slider->trackRect().size.width - slider->thumbRect().size.width;
    const Point down{thumb.midX(), thumb.midY()};
    f.window->dispatchTouch(1, TouchPhase::Began, down);
    for (double dx : {12.0, 24.0, 36.0}) {
        advance(0.02);
        f.window->dispatchTouch(1, TouchPhase::Moved, {down.x + dx, down.y});
    }
    f.window->dispatchTouch(1, TouchPhase::Ended, {down.x + 36, down.y});
    EXPECT_NEAR(slider->value(), 0.5 + 36 / travel, 1e-6);
    EXPECT_EQ(f.offset(), 0);
}

TEST_F(ScrollViewTest, AnimatedOffsetsAndRevealingRectangles) {
    Bands f(1);
    f.scroll->setContentOffset({0, 1000}, true);
    frames(9);
    EXPECT_NEAR(f.offset(), 500, 1e-3) << "ease-in-out: half way at half time";
    frames(9);
    EXPECT_EQ(f.offset(), 1000);
    struct Case {
        Rect rect;
        double inset, from, to;
    } cases[] = {
        {{0, 1100, 10, 50}, 0, 1000, 1000},   // shown already
        {{0, 1900, 10, 50}, 0, 1000, 1550},   // below: its bottom at the bottom
        {{0, 500, 10, 50}, 0, 1000, 500},     // above: its top at the top
        {{0, 500, 10, 900}, 0, 1000, 500},    // taller than the view: its top
        {{0, 3900, 10, 500}, 0, 1000, 3600},  // beyond the end: the end
        {{0, 500, 10, 50}, 20, 1000, 480},    // the inset's room above it
        {{0, 0, 10, 10}, 20, 1000, -20},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.rect.minY());
        f.scroll->setContentInset({c.inset, 0, c.inset, 0});
        f.scroll->setContentOffset({0, c.from});
        f.scroll->scrollRectToVisible(c.rect, false);
        EXPECT_EQ(f.offset(), c.to);
    }
    f.scroll->setContentInset({});
    f.scroll->setContentOffset({0, 0});
    f.scroll->scrollRectToVisible({0, 2000, 10, 10}, true);
    EXPECT_EQ(f.offset(), 0) << "animated";
    frames(18);
    EXPECT_EQ(f.offset(), 1610);
    f.expectBandsFollowTheOffset();
}

TEST_F(ScrollViewTest, InterfaceFilesReachItsPropertiesByKey) {
    registerUiClasses();
    auto scroll = make<ScrollView>(Rect{0, 0, 100, 100});
    scroll->setValueForKey(Value(Array{300.0, 900.0}), "contentSize");
    scroll->setValueForKey(Value(Array{10.0, 0.0, 10.0, 0.0}), "contentInset");
    scroll->setValueForKeyPath(Value(Array{0.0, 250.0}), "contentOffset");
    scroll->setValueForKey(Value(false), "delaysContentTouches");
    EXPECT_EQ(scroll->contentSize(), (Size{300, 900}));
    EXPECT_EQ(scroll->contentInset(), (EdgeInsets{10, 0, 10, 0}));
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 250}));
    EXPECT_FALSE(scroll->delaysContentTouches());
    EXPECT_FALSE(scroll->valueForKey("dragging").boolValue());
}

}  // namespace
}  // namespace mixlo::test
