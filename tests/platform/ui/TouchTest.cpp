// SPDX-License-Identifier: GPL-3.0-or-later
// Scripted touches through the window's dispatch: controls, taps, the mouse's two fingers.
#include <cmath>
#include <string>
#include <vector>

#include "platform/ui/Control.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using TouchTest = UiTest;

constexpr unsigned kAllEvents = 0xffff;

// Records every touch it is given: "began 1 (x, y) taps n".
class TouchLog : public View {
public:
    using View::View;
    std::vector<std::string> lines;
    void touchesBegan(const Touches& t, const TouchEvent& e) override { add("began", t, e); }
    void touchesMoved(const Touches& t, const TouchEvent& e) override { add("moved", t, e); }
    void touchesEnded(const Touches& t, const TouchEvent& e) override { add("ended", t, e); }
    void touchesCancelled(const Touches& t, const TouchEvent& e) override { add("cancelled", t, e); }

private:
    void add(const char* what, const Touches& t, const TouchEvent& e) {
        Point p = t[0]->locationInView(this);
        lines.push_back(std::string(what) + " " + std::to_string(t[0]->identity()) + " (" + std::to_string(int(p.x)) +
                        ", " + std::to_string(int(p.y)) + ") taps " + std::to_string(t[0]->tapCount()) + " of " +
                        std::to_string(e.allTouches().size()));
    }
};

struct ControlFixture {
    Ref<Window> window = makeWindow({200, 200}, 2);
    Ref<Control> control = make<Control>(Rect{50, 50, 40, 40});
    std::vector<unsigned> events;
    ControlFixture() {
        window->addSubview(control);
        for (unsigned bit = 1; bit <= 4096; bit <<= 1) {
            control->addTarget(
                nullptr, [this, bit](Control&) { events.push_back(bit); }, bit);
        }
    }
};

TEST_F(TouchTest, ControlEventsFollowTheFinger) {
    struct Case {
        const char* script;
        std::vector<std::pair<TouchPhase, Point>> steps;
        std::vector<unsigned> events;
    };
    using P = TouchPhase;
    const Case cases[] = {
        {"tap", {{P::Began, {60, 60}}, {P::Ended, {60, 60}}}, {1, 64}},
        {"down, drag out, up", {{P::Began, {60, 60}}, {P::Moved, {100, 60}}, {P::Ended, {100, 60}}}, {1, 32, 8, 128}},
        {"out and back in",
         {{P::Began, {60, 60}}, {P::Moved, {100, 60}}, {P::Moved, {80, 60}}, {P::Ended, {80, 60}}},
         {1, 32, 8, 16, 4, 64}},
        {"drag inside", {{P::Began, {60, 60}}, {P::Moved, {70, 70}}, {P::Ended, {70, 70}}}, {1, 4, 64}},
        {"cancel", {{P::Began, {60, 60}}, {P::Cancelled, {60, 60}}}, {1, 256}},
        {"up on the right edge is outside", {{P::Began, {60, 60}}, {P::Ended, {90, 60}}}, {1, 128}},
        {"down beside it", {{P::Began, {10, 10}}, {P::Ended, {60, 60}}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.script);
        ControlFixture f;
        for (const auto& [phase, p] : c.steps) {
            f.window->dispatchTouch(1, phase, p);
            if (phase == P::Began && !f.events.empty()) {
                EXPECT_TRUE(f.control->isHighlighted());
                EXPECT_TRUE(f.control->isTracking());
            }
        }
        EXPECT_EQ(f.events, c.events);
        EXPECT_FALSE(f.control->isHighlighted());
        EXPECT_FALSE(f.control->isTracking());
        EXPECT_EQ(f.window->activeTouchCount(), 0u);
    }
    ControlFixture disabled;
    disabled.control->setEnabled(false);
    disabled.window->dispatchTouch(1, P::Began, {60, 60});
    disabled.window->dispatchTouch(1, P::Ended, {60, 60});
    EXPECT_TRUE(disabled.events.empty());
    EXPECT_EQ(disabled.control->state(), unsigned(ControlStateDisabled));
}

TEST_F(TouchTest, TapCountsCountOnWithinTimeAndDistance) {
    auto window = makeWindow({200, 200}, 1);
    auto view = Ref<TouchLog>(new TouchLog(Rect{0, 0, 200, 200}));
    window->addSubview(view);
    auto tap = [&](Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
        return view->lines.back().substr(view->lines.back().find("taps"));
    };
    EXPECT_EQ(tap({50, 50}), "taps 1 of 1");
    advance(0.3);
    EXPECT_EQ(tap({58, 55}), "taps 2 of 1") << "within 0.35 s and 10 points";
    advance(0.35);
    EXPECT_EQ(tap({58, 55}), "taps 3 of 1") << "0.35 s exactly still counts";
    advance(0.36);
    EXPECT_EQ(tap({58, 55}), "taps 1 of 1") << "too late";
    advance(0.1);
    EXPECT_EQ(tap({70, 55}), "taps 1 of 1") << "too far";
}

TEST_F(TouchTest, MouseGivesASecondFingerWhileTheFirstIsDown) {
    auto window = makeWindow({200, 200}, 2);
    auto view = Ref<TouchLog>(new TouchLog(Rect{20, 20, 100, 100}));
    view->setMultipleTouchEnabled(true);
    window->addSubview(view);
    MouseTouches mouse(*window);
    mouse.buttonDown(MouseTouches::kRight, {30, 30});  // alone: nothing
    mouse.buttonDown(MouseTouches::kLeft, {30, 30});
    mouse.motion({40, 30});
    mouse.buttonDown(MouseTouches::kRight, {40, 30});
    mouse.motion({50, 30});  // finger 2 stays where it was put
    mouse.buttonUp(MouseTouches::kRight, {60, 30});
    mouse.buttonUp(MouseTouches::kLeft, {60, 30});
    EXPECT_EQ(view->lines, (std::vector<std::string>{
                               "began 1 (10, 10) taps 1 of 1",
                               "moved 1 (20, 10) taps 1 of 1",
                               "began 2 (20, 10) taps 1 of 2",
                               "moved 1 (30, 10) taps 1 of 2",
                               "ended 2 (20, 10) taps 1 of 2",
                               "ended 1 (40, 10) taps 1 of 1",
                           }));
}

TEST_F(TouchTest, ExclusiveAndSingleTouchViewsRefuseCompany) {
    auto window = makeWindow({200, 200}, 1);
    auto single = Ref<TouchLog>(new TouchLog(Rect{0, 0, 50, 50}));
    auto exclusive = Ref<TouchLog>(new TouchLog(Rect{100, 0, 50, 50}));
    exclusive->setExclusiveTouch(true);
    auto other = Ref<TouchLog>(new TouchLog(Rect{0, 100, 50, 50}));
    for (auto& v : {single, exclusive, other}) window->addSubview(v);

    window->dispatchTouch(1, TouchPhase::Began, {10, 10});
    window->dispatchTouch(2, TouchPhase::Began, {20, 20});
    EXPECT_EQ(single->lines.size(), 1u) << "no second finger on a single-touch view";
    window->dispatchTouch(3, TouchPhase::Began, {110, 10});
    EXPECT_TRUE(exclusive->lines.empty()) << "an exclusive view while another holds a finger";
    window->dispatchTouch(1, TouchPhase::Ended, {10, 10});

    window->dispatchTouch(4, TouchPhase::Began, {110, 10});
    window->dispatchTouch(5, TouchPhase::Began, {10, 110});
    EXPECT_EQ(exclusive->lines.size(), 1u);
    EXPECT_TRUE(other->lines.empty()) << "nothing beside an exclusive view's finger";
    window->dispatchTouch(5, TouchPhase::Moved, {12, 110});  // a finger that never began is ignored
    EXPECT_TRUE(other->lines.empty());
}

TEST_F(TouchTest, LocationsFollowTransformsAndTouchesPassToTheSuperview) {
    auto window = makeWindow({200, 200}, 1);
    auto parent = Ref<TouchLog>(new TouchLog(Rect{0, 0, 200, 200}));
    auto scaled = Ref<TouchLog>(new TouchLog(Rect{50, 50, 100, 100}));
    scaled->setTransform(AffineTransform::scale(2, 2));  // covers the whole window
    auto plain = make<View>(Rect{0, 0, 20, 20});         // inside scaled: window 0...40
    window->addSubview(parent);
    parent->addSubview(scaled);
    scaled->addSubview(plain);
    window->dispatchTouch(1, TouchPhase::Began, {100, 60});
    ASSERT_EQ(scaled->lines.size(), 1u);
    EXPECT_EQ(scaled->lines[0], "began 1 (50, 30) taps 1 of 1");
    window->dispatchTouch(2, TouchPhase::Began, {10, 30});
    ASSERT_EQ(scaled->lines.size(), 2u) << "a plain view hands its touches to its superview";
    EXPECT_EQ(scaled->lines[1], "began 2 (5, 15) taps 1 of 2");
    EXPECT_TRUE(parent->lines.empty());
}

// Begins once the finger moved 5 points; reports its path.
class DragRecognizer : public GestureRecognizer {
public:
    std::vector<std::string> log;
    int resets = 0;
    Point start;
    void touchesBegan(const Touches& t, const TouchEvent& e) override {
        start = t[0]->locationInView(nullptr);
        log.push_back("began, sees " + std::to_string(e.touchesForGestureRecognizer(this).size()));
    }
    void touchesMoved(const Touches& t, const TouchEvent&) override {
        Point p = t[0]->locationInView(nullptr);
        if (state() == GestureState::Possible && std::hypot(p.x - start.x, p.y - start.y) >= 5) {
            setState(GestureState::Began);
        } else if (state() == GestureState::Began || state() == GestureState::Changed) {
            setState(GestureState::Changed);
        }
    }
    void touchesEnded(const Touches&, const TouchEvent&) override {
        setState(state() == GestureState::Possible ? GestureState::Failed : GestureState::Ended);
    }
    void reset() override { ++resets; }
};

struct Refusing : GestureRecognizerDelegate {
    bool receive = true, begin = true;
    bool shouldReceiveTouch(GestureRecognizer&, Touch&) override { return receive; }
    bool shouldBegin(GestureRecognizer&) override { return begin; }
};

TEST_F(TouchTest, RecognizersSeeTouchesFirstAndTakeThemWhenTheyBegin) {
    struct Case {
        const char* what;
        bool receive, begin;
        std::vector<std::string> child;
        std::vector<std::string> actions;
    };
    const Case cases[] = {
        {"begins and takes the touch", true, true, {"began", "moved", "cancelled"}, {"began", "changed", "ended"}},
        {"never sees it", false, true, {"began", "moved", "moved", "moved", "ended"}, {}},
        {"may not begin", true, false, {"began", "moved", "moved", "moved", "ended"}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        auto window = makeWindow({200, 200}, 1);
        auto parent = make<View>(Rect{0, 0, 200, 200});
        auto child = Ref<TouchLog>(new TouchLog(Rect{50, 50, 100, 100}));
        window->addSubview(parent);
        parent->addSubview(child);
        auto drag = Ref<DragRecognizer>(new DragRecognizer);
        std::vector<std::string> actions;
        drag->addAction([&](GestureRecognizer& r) {
            const char* names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
            actions.push_back(names[int(r.state())]);
        });
        Refusing delegate;
        delegate.receive = c.receive;
        delegate.begin = c.begin;
        drag->setDelegate(&delegate);
        parent->addGestureRecognizer(drag);

        window->dispatchTouch(1, TouchPhase::Began, {60, 60});
        window->dispatchTouch(1, TouchPhase::Moved, {62, 60});  // not yet 5 points
        window->dispatchTouch(1, TouchPhase::Moved, {70, 60});
        window->dispatchTouch(1, TouchPhase::Moved, {90, 60});
        window->dispatchTouch(1, TouchPhase::Ended, {90, 60});
        std::vector<std::string> child_;
        for (const auto& line : child->lines) child_.push_back(line.substr(0, line.find(' ')));
        EXPECT_EQ(child_, c.child);
        EXPECT_EQ(actions, c.actions);
        EXPECT_EQ(drag->state(), GestureState::Possible) << "reset once its touches are gone";
        EXPECT_EQ(drag->resets, c.receive ? 1 : 0);
        if (c.receive) {
            EXPECT_EQ(drag->log.front(), "began, sees 1");
        }
    }
}

}  // namespace
}  // namespace mixlo::test

namespace mixlo::test {
namespace {

// Records the force of every touch it is given.
class ForceLog : public View {
public:
    using View::View;
    std::vector<double> forces;
    void touchesBegan(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
    void touchesMoved(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
    void touchesEnded(const Touches& t, const TouchEvent&) override { forces.push_back(t[0]->force()); }
};

TEST_F(TouchTest, ForceIsThePressureKeptWithinZeroToOne) {
    Ref<Window> window = makeWindow({200, 200}, 1);
    auto log = make<ForceLog>(Rect{0, 0, 200, 200});
    window->addSubview(log);
    window->dispatchTouch(1, TouchPhase::Began, {50, 50}, 0.5);
    window->dispatchTouch(1, TouchPhase::Moved, {60, 50}, 2.0);
    window->dispatchTouch(1, TouchPhase::Moved, {70, 50}, -1.0);
    window->dispatchTouch(1, TouchPhase::Moved, {80, 50}, std::nan(""));
    window->dispatchTouch(1, TouchPhase::Ended, {80, 50}, 0.95);
    EXPECT_EQ(log->forces, (std::vector<double>{0.5, 1.0, 0.0, 0.0, 0.95}));
    // The mouse presses with no force.
    log->forces.clear();
    MouseTouches mouse(*window);
    mouse.buttonDown(MouseTouches::kLeft, {50, 50});
    mouse.buttonUp(MouseTouches::kLeft, {50, 50});
    EXPECT_EQ(log->forces, (std::vector<double>{0.0, 0.0}));
}

}  // namespace
}  // namespace mixlo::test
