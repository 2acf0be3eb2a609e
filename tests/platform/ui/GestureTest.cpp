// SPDX-License-Identifier: GPL-3.0-or-later
// The recognisers driven by scripted touches through the window on a manual clock.
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/PanGestureRecognizer.h"
#include "platform/ui/PressAndHoldGestureRecognizer.h"
#include "platform/ui/ScreenEdgePanGestureRecognizer.h"
#include "platform/ui/SwipeGestureRecognizer.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

using GestureTest = UiTest;

// A 400x300 window covered by one view; every action of a recogniser is
// logged as "name state @ms" with its readings.
struct Pad {
    Ref<Window> window;
    Ref<View> view = make<View>(Rect{0, 0, 400, 300});
    double start;
    std::vector<std::string> log;
    std::vector<std::pair<std::string, Ref<GestureRecognizer>>> named;

    Pad(double scale, double now) : window(makeWindow({400, 300}, scale)), start(now) { window->addSubview(view); }

    template <class R>
    Ref<R> add(const std::string& name, View* on = nullptr) {
        auto r = make<R>();
        r->addAction([this, name](GestureRecognizer& g) { log.push_back(describe(name, g)); });
        (on ? on : view.get())->addGestureRecognizer(r);
        named.emplace_back(name, r);
        return r;
    }
    std::string describe(const std::string& name, GestureRecognizer& g) const {
        static const char* const states[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
        char buf[160];
        std::snprintf(buf, sizeof buf, "%s %s @%ld", name.c_str(), states[int(g.state())],
                      std::lround((RunLoop::main().clock().now() - start) * 1000));
        std::string s = buf;
        if (auto* pan = dynamic_cast<PanGestureRecognizer*>(&g)) {
            Point t = pan->translationInView(view.get()), v = pan->velocityInView(view.get());
            std::snprintf(buf, sizeof buf, " t=(%ld,%ld) v=(%ld,%ld)", std::lround(t.x), std::lround(t.y),
                          std::lround(v.x), std::lround(v.y));
            s += buf;
        }
        if (auto* hold = dynamic_cast<PressAndHoldGestureRecognizer*>(&g)) {
            std::snprintf(buf, sizeof buf, " force=%.2f", hold->force());
            s += buf;
        }
        return s;
    }
};

// One step of a script: a finger going down, moving or up; waiting; or a
// deed on the pad (probing, setting a translation).
struct Step {
    enum Kind { Down, Move, Up, Wait, Do } kind;
    Point p{};
    double seconds = 0;
    std::function<void(Pad&)> deed{};
};
Step D(double x, double y) { return {Step::Down, {x, y}}; }
Step M(double x, double y) { return {Step::Move, {x, y}}; }
Step U(double x, double y) { return {Step::Up, {x, y}}; }
Step W(double seconds) { return {Step::Wait, {}, seconds}; }
// Logs the reading of the first recogniser now: "probe: ...".
Step Probe() {
    return {Step::Do, {}, 0, [](Pad& pad) {
                pad.log.push_back("probe: " + pad.describe(pad.named[0].first, *pad.named[0].second));
            }};
}

struct Together : GestureRecognizerDelegate {
    bool shouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override { return true; }
};

TEST_F(GestureTest, RecognisersFollowScriptedTouchesOnTheRunLoopClock) {
    Together together;
    struct Case {
        const char* what;
        std::function<void(Pad&)> setup;
        std::vector<Step> steps;
        std::vector<std::string> log;
    };
    auto tap = [](Pad& p) { p.add<TapGestureRecognizer>("tap"); };
    auto singleAndDouble = [](Pad& p) {
        auto single = p.add<TapGestureRecognizer>("single");
        auto twice = p.add<TapGestureRecognizer>("double");
        twice->setNumberOfTapsRequired(2);
        single->requireToFail(twice);
    };
    auto pan = [](Pad& p) { p.add<PanGestureRecognizer>("pan"); };
    auto swipe = [](Pad& p) { p.add<SwipeGestureRecognizer>("swipe"); };
    auto longAndPan = [](Pad& p) {
        p.add<LongPressGestureRecognizer>("long");
        p.add<PanGestureRecognizer>("pan");
    };
    auto leftEdge = [](Pad& p) {
        p.add<ScreenEdgePanGestureRecognizer>("edge")->setEdges(ScreenEdgePanGestureRecognizer::EdgeLeft);
    };
    // A pan moving right at 300 pt/s, a step of 6 points every 0.02 s.
    const std::vector<Step> pan300 = {D(100, 100), W(0.02), M(106, 100), W(0.02), M(112, 100), W(0.02),
                                      M(118, 100), W(0.02), M(124, 100), W(0.02), M(130, 100)};
    auto then = [](std::vector<Step> a, const std::vector<Step>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    const std::vector<std::string> pan300Log = {
        "pan began @40 t=(12,0) v=(300,0)",
        "pan changed @60 t=(18,0) v=(300,0)",
        "pan changed @80 t=(24,0) v=(300,0)",
        "pan changed @100 t=(30,0) v=(300,0)",
    };
    auto thenLog = [](std::vector<std::string> a, const std::vector<std::string>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };

    const Case cases[] = {
        {"a 10-pt move is still a tap", tap, {D(100, 100), M(110, 100), U(110, 100)}, {"tap ended @0"}},
        {"an 11-pt move fails a tap", tap, {D(100, 100), M(111, 100), U(111, 100)}, {}},
        {"a single tap waits 0.35 s for a double",
         singleAndDouble,
         {D(100, 100), U(100, 100), W(1)},
         {"single ended @350"}},
        {"a second tap within 0.35 s is a double, and no single",
         singleAndDouble,
         {D(100, 100), U(100, 100), W(0.3), D(104, 100), U(104, 100), W(1)},
         {"double ended @300"}},
        {"a second tap 0.36 s later is a second single",
         singleAndDouble,
         {D(100, 100), U(100, 100), W(0.36), D(100, 100), U(100, 100), W(1)},
         {"single ended @350", "single ended @710"}},
        {"long press at 0.5 s",
         [](Pad& p) { p.add<LongPressGestureRecognizer>("long"); },
         {D(100, 100), W(0.49), M(105, 100), W(0.02), M(150, 100), U(150, 100)},
         {"long began @500", "long changed @510", "long ended @510"}},
        {"lifting or an 11-pt move before 0.5 s fails a long press",
         [](Pad& p) { p.add<LongPressGestureRecognizer>("long"); },
         {D(100, 100), W(0.49), U(100, 100), D(100, 100), W(0.2), M(111, 100), W(1), U(111, 100)},
         {}},
        {"pan: translation from touch-down and velocity over 0.1 s, lifted moving", pan,
         then(pan300, {W(0.02), M(136, 100), W(0.02), U(142, 100)}),
         thenLog(pan300Log, {"pan changed @120 t=(36,0) v=(300,0)", "pan ended @140 t=(42,0) v=(300,0)"})},
        {"pan: lifted after resting 0.2 s", pan, then(pan300, {W(0.2), U(130, 100)}),
         thenLog(pan300Log, {"pan ended @300 t=(30,0) v=(0,0)"})},
        {"pan: a translation set to zero counts on from there", pan,
         then(pan300, {{Step::Do,
                        {},
                        0,
                        [](Pad& p) {
                            static_cast<PanGestureRecognizer&>(*p.named[0].second).setTranslation({0, 0}, p.view.get());
                        }},
                       W(0.02),
                       U(142, 70)}),
         thenLog(pan300Log, {"pan ended @120 t=(12,-30) v=(360,-300)"})},
        {"pan: a 10-pt move does not begin it", pan, {D(100, 100), M(110, 100), U(110, 100)}, {}},
        {"a 60-pt swipe in 0.2 s counts",
         swipe,
         {D(100, 100), W(0.1), M(130, 105), W(0.1), M(160, 110), U(160, 110)},
         {"swipe ended @200"}},
        {"a 40-pt swipe does not", swipe, {D(100, 100), W(0.2), M(140, 100), U(140, 100)}, {}},
        {"60 pt in 0.6 s is too slow", swipe, {D(100, 100), W(0.3), M(130, 100), W(0.3), M(160, 100), U(160, 100)}, {}},
        {"more than half off the axis is no swipe", swipe, {D(100, 100), W(0.1), M(160, 131), U(160, 131)}, {}},
        {"an upward swipe counts where the mask has up",
         [](Pad& p) {
             p.add<SwipeGestureRecognizer>("swipe")->setDirection(SwipeGestureRecognizer::DirectionUp |
                                                                  SwipeGestureRecognizer::DirectionRight);
         },
         {D(100, 100), W(0.1), M(80, 50), U(80, 50)},
         {"swipe ended @100"}},
        {"press and hold: force 0.5 after 1.0 s held, 1 after 1.5 s",
         [](Pad& p) { p.add<PressAndHoldGestureRecognizer>("hold"); },
         {D(100, 100), W(0.49), Probe(), W(0.51), Probe(), W(1), Probe(), U(100, 100)},
         {"probe: hold possible @490 force=0.00", "hold began @500 force=0.00", "probe: hold began @1000 force=0.50",
          "probe: hold began @2000 force=1.00", "hold ended @2000 force=1.00"}},
        {"screen-edge pan from within 20 pt of the left edge",
         leftEdge,
         {D(20, 100), W(0.1), M(40, 100), U(40, 100)},
         {"edge began @100 t=(20,0) v=(200,0)", "edge ended @100 t=(20,0) v=(200,0)"}},
        {"screen-edge pan: 21 pt in is too far", leftEdge, {D(21, 100), W(0.1), M(60, 100), U(60, 100)}, {}},
        {"the long press begins first and fails the pan",
         longAndPan,
         {D(100, 100), W(0.6), M(150, 100), U(150, 100)},
         {"long began @500", "long changed @600", "long ended @600"}},
        {"the pan begins first and fails the long press",
         longAndPan,
         {D(100, 100), W(0.1), M(150, 100), W(0.6), U(150, 100)},
         {"pan began @100 t=(50,0) v=(500,0)", "pan ended @700 t=(50,0) v=(0,0)"}},
        {"a delegate lets both recognise",
         [&together](Pad& p) {
             p.add<LongPressGestureRecognizer>("long");
             p.add<PanGestureRecognizer>("pan")->setDelegate(&together);
         },
         {D(100, 100), W(0.6), M(150, 100), U(150, 100)},
         {"long began @500", "long changed @600", "pan began @600 t=(50,0) v=(83,0)", "long ended @600",
          "pan ended @600 t=(50,0) v=(83,0)"}},
        {"a window-level swipe over a view's tap",
         [](Pad& p) {
             p.add<TapGestureRecognizer>("tap");
             p.add<SwipeGestureRecognizer>("window swipe", p.window.get());
         },
         {D(100, 100), W(0.1), M(170, 100), U(170, 100), W(0.1), D(100, 100), U(100, 100)},
         {"window swipe ended @100", "tap ended @200"}},
        {"the view's tap, nearer the finger, fails the window's",
         [](Pad& p) {
             p.add<TapGestureRecognizer>("tap");
             p.add<TapGestureRecognizer>("window tap", p.window.get());
         },
         {D(100, 100), U(100, 100)},
         {"tap ended @0"}},
    };
    for (double scale : {1.0, 2.0}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.what) + " at scale " + std::to_string(int(scale)));
            Pad pad(scale, now());
            c.setup(pad);
            for (const Step& s : c.steps) {
                switch (s.kind) {
                case Step::Down:
                    pad.window->dispatchTouch(1, TouchPhase::Began, s.p);
                    break;
                case Step::Move:
                    pad.window->dispatchTouch(1, TouchPhase::Moved, s.p);
                    break;
                case Step::Up:
                    pad.window->dispatchTouch(1, TouchPhase::Ended, s.p);
                    break;
                case Step::Wait:
                    advance(s.seconds);
                    break;
                case Step::Do:
                    s.deed(pad);
                    break;
                }
            }
            EXPECT_EQ(pad.log, c.log);
            for (const auto& [name, r] : pad.named) EXPECT_EQ(r->state(), GestureState::Possible) << name << " reset";
            advance(1);  // time-outs of this case end before the next one
        }
    }
}

}  // namespace
}  // namespace mixlo::test
