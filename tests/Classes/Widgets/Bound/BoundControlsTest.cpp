// SPDX-License-Identifier: GPL-3.0-or-later
#include "BoundWidgets.h"
#include "Classes/Widgets/MXTBounceLoopButton.h"
#include "Classes/Widgets/MXTInvisibleSlider.h"

namespace mixlo::test {
namespace {

using Controls = BoundWidgetsTest;

// x in the 200-point crossfader for a value under the finger.
constexpr double at(double t) { return t * 200; }

TEST_F(Controls, TheCrossfaderCutsFarFromItsKnobAndFollowsAfterAClearMove) {
    auto& xf = crossfader();
    events.watch(*xf.cutControl(), "cut");
    events.watch(xf, "xf");
    struct Case {
        const char* what;
        float start;
        double touchAt;
        Point moveBy;  // points, in steps of 10
        float whileHeld, afterLift;
        std::vector<std::string> log;
    } cases[] = {
        {"a tap far right of a closed fader", 0, at(0.8), {}, 0.49f, 0, {"cut down", "cut up inside"}},
        {"a tap left of a centred fader", 0.5f, at(0.1), {}, 0.51f, 1, {"xf changed", "cut down", "cut up inside"}},
        {"no nudge at 0.48", 0.48f, at(0.9), {}, 0.49f, 0, {"cut down", "cut up inside"}},
        {"no nudge at 0.52", 0.52f, at(0.1), {}, 0.51f, 1, {"cut down", "cut up inside"}},
        {"59 points down still slams", 0, at(0.8), {0, 59}, 0.49f, 0, {"cut down", "cut up inside"}},
        {"60 points down keeps it", 0, at(0.8), {0, 60}, 0.49f, 0.49f, {"cut down", "cut up inside", "xf changed"}},
    };
    for (const Case& c : cases) {
        pause();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(c.start);
        events.take();
        touch(TouchPhase::Began, xf, {c.touchAt, 15});
        Point p{c.touchAt, 15};
        double length = std::hypot(c.moveBy.x, c.moveBy.y);
        for (int i = 0; i * 10 < length; ++i) {
            double f = std::min(1.0, (i + 1) * 10 / length);
            p = {c.touchAt + c.moveBy.x * f, 15 + c.moveBy.y * f};
            touch(TouchPhase::Moved, xf, p);
        }
        EXPECT_FLOAT_EQ(crossfade(), c.whileHeld) << c.what;
        EXPECT_TRUE(xf.cutControl()->isSelected()) << c.what;
        touch(TouchPhase::Ended, xf, p);
        EXPECT_FLOAT_EQ(crossfade(), c.afterLift) << c.what;
        EXPECT_FALSE(xf.cutControl()->isSelected()) << c.what;
        EXPECT_EQ(events.take(), c.log) << c.what;
    }

    // A cut dragged 40 points left follows the finger after 30 and keeps its value.
    pause();
    MXModel::sharedMXModel().mixer()->setMasterCrossfade(0);
    drag(xf, {at(0.8), 15}, {at(0.8) - 20, 15}, 2);
    EXPECT_FLOAT_EQ(crossfade(), 0.49f);
    touch(TouchPhase::Moved, xf, {at(0.8) - 30, 15});
    EXPECT_NEAR(crossfade(), 0.65f, 1e-6);
    touch(TouchPhase::Moved, xf, {at(0.8) - 40, 15});
    touch(TouchPhase::Ended, xf, {at(0.8) - 40, 15});
    EXPECT_NEAR(crossfade(), 0.6f, 1e-6);

    // Exactly 0.3 from the knob is an ordinary touch.
    pause();
    MXModel::sharedMXModel().mixer()->setMasterCrossfade(0);
    events.take();
    tap(xf, {at(0.3), 15});
    EXPECT_FLOAT_EQ(crossfade(), 0);
    EXPECT_TRUE(std::find(events.lines.begin(), events.lines.end(), "cut down") == events.lines.end());

    // A double tap near the knob sends it home; far from it, it is two cuts.
    for (bool near : {true, false}) {
        pause();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.2f);
        events.take();
        const double x = near ? at(0.25) : at(0.9);
        tap(xf, {x, 15});
        advance(0.1);
        tap(xf, {x, 15});
        std::vector<std::string> log = events.take();
        EXPECT_EQ(std::count(log.begin(), log.end(), "cut down"), near ? 0 : 2) << near;
        EXPECT_FLOAT_EQ(crossfade(), near ? 0.5f : 0.0f) << near;
    }

    // Taken off the window mid-cut: the cut ends outside and the fader slams.
    pause();
    events.take();
    touch(TouchPhase::Began, xf, {at(0.8), 15});
    EXPECT_FLOAT_EQ(crossfade(), 0.49f);
    Ref<View> keep = objects["crossfader"];
    xf.removeFromSuperview();
    EXPECT_EQ(events.take(), (std::vector<std::string>{"cut down", "cut up outside"}));
    EXPECT_FLOAT_EQ(crossfade(), 0);
    root->addSubview(keep);
}

TEST_F(Controls, TheKillSliderHoldsLatchesAndUnkillsTheLowBand) {
    auto& k = kill();
    const float flat = effect("lowEQ");
    const float minimum = deck().effect("lowEQ")->minValue();
    ASSERT_NEAR(k.value(), 0.5, 1e-6);
    struct Case {
        const char* what;
        double x;
        double held;
        float whileHeld, afterLift;
    } cases[] = {
        {"held long", 60, 0.6, minimum, flat},
        {"on the knob: an ordinary touch", 100, 0.6, flat, flat},
        {"high up the range: an ordinary touch", 170, 0.6, flat, flat},
        {"held briefly latches", 60, 0.3, minimum, minimum},
    };
    for (const Case& c : cases) {
        pause();
        touch(TouchPhase::Began, k, {c.x, 15});
        EXPECT_FLOAT_EQ(effect("lowEQ"), c.whileHeld) << c.what;
        advance(c.held);
        touch(TouchPhase::Ended, k, {c.x, 15});
        EXPECT_FLOAT_EQ(effect("lowEQ"), c.afterLift) << c.what;
    }
    // Latched at the minimum, the knob sits at the left end: a quick tap on it unkills.
    ASSERT_NEAR(k.value(), 0, 1e-6);
    const double knob = k.thumbRect().midX();
    for (auto [held, restored] : {std::pair{0.25, false}, {0.2, true}}) {
        pause();
        touch(TouchPhase::Began, k, {knob, 15});
        advance(held);
        touch(TouchPhase::Ended, k, {knob, 15});
        EXPECT_FLOAT_EQ(effect("lowEQ"), restored ? flat : minimum) << held;
        EXPECT_NEAR(k.value(), restored ? 0.5 : 0, 1e-6) << held;
    }
}

TEST_F(Controls, TheInvisibleFilterKnobMovesWithVerticalTravelAndShowsItsIndicator) {
    auto& filter = view<MXTInvisibleSlider>("filter");
    View& indicator = view("filterIndicator");
    ASSERT_TRUE(filter.isReset());
    const float home = effect("filter");
    touch(TouchPhase::Began, filter, {25, 90});
    settleFrames(*window, 6);
    EXPECT_DOUBLE_EQ(indicator.layer().presentationState(now()).opacity, 1);
    touch(TouchPhase::Moved, filter, {25, 80});  // 10 of 100 points up, from home
    EXPECT_NEAR(filter.value(), 0.55, 1e-6);
    touch(TouchPhase::Moved, filter, {25, -20});  // a full height more
    EXPECT_NEAR(filter.value(), 0.75, 1e-6);
    EXPECT_GT(effect("filter"), home);
    touch(TouchPhase::Ended, filter, {25, -20});
    advance(0.9);
    EXPECT_DOUBLE_EQ(indicator.alpha(), 1);  // shown a second after the lift
    advance(0.2);
    EXPECT_DOUBLE_EQ(indicator.alpha(), 0);
    EXPECT_NEAR(filter.value(), 0.75, 1e-6);

    // A still double tap goes home; one whose second tap moved does not.
    pause();
    tap(filter, {25, 50});
    advance(0.1);
    touch(TouchPhase::Began, filter, {25, 50});
    touch(TouchPhase::Moved, filter, {25, 45});
    touch(TouchPhase::Ended, filter, {25, 45});
    EXPECT_FALSE(filter.isReset());
    pause();
    tap(filter, {25, 50});
    advance(0.1);
    tap(filter, {25, 50});
    EXPECT_TRUE(filter.isReset());
    EXPECT_FLOAT_EQ(effect("filter"), home);
}

TEST_F(Controls, BounceButtonsHandThePressAlongTheRow) {
    EventLog log;
    for (const char* id : {"bounce1", "bounce05", "bounce025"}) log.watch(view<Control>(id), id);
    View& row = view("bounceRow");
    deck().song()->setBpm(120.0f);
    touch(TouchPhase::Began, row, {30, 20});
    EXPECT_EQ(log.take(), std::vector<std::string>{"bounce1 down"});
    EXPECT_TRUE(deck().looping());
    const float oneBeat = deck().song()->loopEnd() - deck().song()->loopStart();
    EXPECT_NEAR(oneBeat, 0.5f, 1e-3);
    touch(TouchPhase::Moved, row, {90, 20});  // onto the half beat
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bounce05 down", "bounce1 up outside"}));
    EXPECT_NEAR(deck().song()->loopEnd() - deck().song()->loopStart(), 0.25f, 1e-3);
    touch(TouchPhase::Moved, row, {140, 20});  // a gap: the half beat stays pressed
    EXPECT_TRUE(log.take().empty());
    EXPECT_TRUE(deck().looping());
    touch(TouchPhase::Moved, row, {190, 20});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bounce025 down", "bounce05 up outside"}));
    touch(TouchPhase::Moved, row, {30, 20});  // back to the first
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bounce1 down", "bounce025 up outside"}));
    touch(TouchPhase::Ended, row, {30, 20});
    EXPECT_EQ(log.take(), std::vector<std::string>{"bounce1 up outside"});
    EXPECT_FALSE(deck().looping());

    // A press that never leaves its button is a plain press; a cancelled slide releases.
    pause();
    tap(row, {90, 20});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bounce05 down", "bounce05 up inside"}));
    pause();
    touch(TouchPhase::Began, row, {30, 20});
    touch(TouchPhase::Moved, row, {90, 20});
    log.take();
    touch(TouchPhase::Cancelled, row, {90, 20});
    EXPECT_EQ(log.take(), (std::vector<std::string>{"bounce1 cancel", "bounce05 up outside"}));
    EXPECT_FALSE(deck().looping());
}

}  // namespace
}  // namespace mixlo::test
