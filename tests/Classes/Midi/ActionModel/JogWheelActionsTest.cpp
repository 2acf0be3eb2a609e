// SPDX-License-Identifier: GPL-3.0-or-later
#include <cmath>
#include <limits>

#include "ActionFixture.h"
#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "platform/runtime/Observation.h"

namespace mixlo::test {
namespace {

enum class Did { Nothing, Scratch, Bend, Seek };

class JogWheelActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        deck(1).song()->setBpm(120.0f);  // beats of 0.5 s
        deck(1).setJogSeekMode(false);
        deck(1).setJogPitchBendMode(false);
        controller = make<QOMidiModel>();
    }
    void TearDown() override {
        controller = nullptr;
        send(app(), "scratchingMode", 0);
        write("turntable1.jogSeekMode", 0);
        write("turntable1.jogMode", 0);
        drainBend(*app().turntableNumber(1)->scratchingController());
        ActionFixture::TearDown();
    }
    static Ref<QOScratchingEvent> event(double midiValue, double time) {
        auto e = QOScratchingEvent::eventWithPosition(0, time);
        e->setMidiValue(midiValue);
        return e;
    }
    static double now() { return RunLoop::main().clock().now(); }
    // A jog event on deck 1 of `model`, stamped now unless told.
    static Ref<QOScratchingEvent> send(QOMidiModel& model, const std::string& key, double midiValue,
                                       std::optional<double> time = {}) {
        auto e = event(midiValue, time.value_or(now()));
        model.setValueForKeyPath(Value(e), "turntable1." + key);
        return e;
    }
    // Plays out a pending bend, as the render thread would.
    static bool drainBend(QOScratchingController& c) {
        double rate = 0.0;
        bool bent = false;
        for (int slice = 0; slice < 10000 && !c.isScratching() && c.rateForNextSlice(128, 1.0, &rate); ++slice)
            bent = true;
        return bent;
    }
    // Deck 1's relative and absolute jumps while `body` runs.
    int jumps(const std::function<void()>& body) {
        int count = 0;
        auto offsets = deck(1).observe("positionOffset", ObservingNone, [&](const Change&) { ++count; });
        auto starts = deck(1).observe("startPosition", ObservingNone, [&](const Change&) { ++count; });
        body();
        offsets->invalidate();
        starts->invalidate();
        return count;
    }

    Ref<QOMidiModel> controller;
};

TEST_F(JogWheelActions, TheScreensTouchScratchesAndEveryMoveOfOnePacketCounts) {
    LogCapture log;
    QOMidiTurntable& t = *app().turntableNumber(1);
    send(app(), "scratchingMode", 127);
    Ref<QOScratchingController> c = t.scratchingController();
    EXPECT_TRUE(c->isScratching());
    EXPECT_TRUE(deck(1).isHandOnTurntable());
    EXPECT_EQ(deck(1).scratchingRateDelegate().get(), static_cast<Object*>(c.get()));
    EXPECT_TRUE(app().valueForKeyPath("turntable1.scratchingMode").boolValue());

    const double stamp = now();
    EXPECT_DOUBLE_EQ(send(app(), "scratchingMove", 10, stamp)->position(), 0.125);        // 80 counts a second
    EXPECT_DOUBLE_EQ(send(app(), "scratchingMove", 10, stamp)->position(), 0.25);         // same packet, counted
    EXPECT_DOUBLE_EQ(send(app(), "scratchingMove", 10, stamp - 0.001)->position(), 0.0);  // older: dropped
    EXPECT_TRUE(log.lines.empty()) << log.lines.front();

    send(app(), "scratchingMode", 0);
    EXPECT_FALSE(c->isScratching());
    EXPECT_FALSE(deck(1).isHandOnTurntable());
    EXPECT_FALSE(app().valueForKeyPath("turntable1.scratchingMode").boolValue());

    // A number has no time stamp: refused like any other value a jog key cannot take.
    write("turntable1.scratchingMove", 127);
    EXPECT_EQ(log.lines,
              std::vector<std::string>{"Warning: invalid value 127 for key \"scratchingMove\" in QOMidiTurntable"});
}

TEST_F(JogWheelActions, HostileEventsNeverReachTheDecksRate) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::nan("");
    struct Case {
        double time, midiValue, position;
    } cases[] = {{nan, 1, 0}, {inf, 1, 0}, {0, nan, 0}, {0, -inf, 0}, {0, 1, nan}, {0, 1, inf}};
    Ref<QOScratchingController> c = app().turntableNumber(1)->scratchingController();
    for (const Case& k : cases) {
        LogCapture log;
        auto e = QOScratchingEvent::eventWithPosition(k.position, now() + k.time);
        e->setMidiValue(k.midiValue);
        app().setValueForKeyPath(Value(e), "turntable1.scratchingWheelMove");
        app().setValueForKeyPath(Value(e), "turntable1.jogSeekMove");
        EXPECT_EQ(log.lines.size(), 2u);
        EXPECT_FALSE(c->isScratching());
    }
    EXPECT_EQ(jumps([] { advance(0.2); }), 0);

    // Counts that overflow start over instead of reaching the scratch.
    send(app(), "scratchingMode", 127);
    EXPECT_DOUBLE_EQ(send(app(), "scratchingMove", 1e308)->position(), 1e308 * 0.0125);
    EXPECT_EQ(send(app(), "scratchingMove", 1e308)->position(), 0.0);
    EXPECT_DOUBLE_EQ(send(app(), "scratchingMove", 10)->position(), 0.125);
}

TEST_F(JogWheelActions, JogModesChooseBetweenScratchBendAndSeek) {
    struct Case {
        const char* name;
        bool fromController;
        const char* key;
        int jogMode;
        bool seekMode, bendMode, seekBends, playing, touch;
        Did expected;
    } cases[] = {
        {"screen, stopped", false, "scratchingMove", 0, false, false, false, false, false, Did::Scratch},
        {"screen, playing", false, "scratchingMove", 0, false, false, false, true, false, Did::Bend},
        {"screen, touched", false, "scratchingMove", 0, false, false, false, true, true, Did::Scratch},
        {"screen ignores seek mode", false, "scratchingMove", 0, true, false, false, false, true, Did::Scratch},
        {"seek mode, stopped", true, "scratchingMove", 0, true, false, false, false, true, Did::Seek},
        {"seek mode, playing", true, "scratchingMove", 0, true, false, false, true, false, Did::Seek},
        {"seek mode bends playing", true, "scratchingMove", 0, true, false, true, true, false, Did::Bend},
        {"seek mode bends, stopped", true, "scratchingMove", 0, true, false, true, false, false, Did::Seek},
        {"bend mode", true, "scratchingMove", 0, false, true, false, true, true, Did::Bend},
        {"mode 1, playing", true, "scratchingMove", 1, false, false, false, true, false, Did::Bend},
        {"mode 1, stopped", true, "scratchingMove", 1, false, false, false, false, false, Did::Scratch},
        {"mode 2, stopped", true, "scratchingMove", 2, false, false, false, false, true, Did::Seek},
        {"mode 2, playing", true, "scratchingMove", 2, false, false, false, true, true, Did::Bend},
        {"mode 3", true, "scratchingMove", 3, false, false, false, true, false, Did::Nothing},
        {"ring, seek mode", true, "scratchingNoTouchMove", 0, true, false, false, true, false, Did::Seek},
        {"ring, seek bends", true, "scratchingNoTouchMove", 0, false, false, true, true, false, Did::Bend},
        {"ring, bend mode", true, "scratchingNoTouchMove", 0, false, true, false, true, false, Did::Bend},
        {"ring", true, "scratchingNoTouchMove", 0, false, false, false, true, false, Did::Scratch},
        {"screen ring, seek mode", false, "scratchingNoTouchMove", 0, true, false, false, false, false, Did::Seek},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<QOMidiModel> model = c.fromController ? make<QOMidiModel>() : Ref<QOMidiModel>(&app());
        QOMidiTurntable& t = *model->turntableNumber(1);
        deck(1).setIsPlaying(c.playing);
        deck(1).setJogSeekMode(c.seekMode);
        deck(1).setJogPitchBendMode(c.bendMode);
        model->setValueForKeyPath(Value(c.jogMode), "turntable1.jogMode");
        model->setValueForKeyPath(Value(c.seekBends ? 127 : 0), "turntable1.jogSeekPitchBendMode");
        if (c.touch) send(*model, "scratchingMode", 127);
        Ref<QOScratchingController> sc = t.scratchingController();
        const bool touchScratched = sc->isScratching();
        int jumped = jumps([&] {
            send(*model, c.key, 8);
            advance(0.05);  // the seek baseline
            send(*model, c.key, 8);
            advance(0.05);
        });
        Did did = jumped ? Did::Seek : sc->isScratching() ? Did::Scratch : drainBend(*sc) ? Did::Bend : Did::Nothing;
        EXPECT_EQ(did, c.expected);
        if (c.expected != Did::Scratch) {
            EXPECT_FALSE(touchScratched) << "the touch must not scratch";
        }

        send(*model, "scratchingMode", 0);
        model->setValueForKeyPath(Value(0), "turntable1.jogSeekMode");
        model->setValueForKeyPath(Value(0), "turntable1.jogMode");
        drainBend(*sc);
        advance(1.0);
    }
}

TEST_F(JogWheelActions, SeekJumpsWholeBeatsFromABaselineAndStopsWhenTheWheelRests) {
    deck(1).setJogSeekMode(true);
    deck(1).setStartPosition(10.0f);
    QOMidiModel& m = *controller;
    std::vector<float> offsets;
    auto watch = deck(1).observe("positionOffset", ObservingNew,
                                 [&](const Change& ch) { offsets.push_back(ch.newValue.floatValue()); });

    send(m, "jogSeekMove", 3);
    advance(0.05);
    EXPECT_TRUE(offsets.empty());  // the first step takes the baseline
    send(m, "jogSeekMove", 3);
    advance(0.05);
    EXPECT_EQ(offsets, std::vector<float>{1.5f});  // 3 counts: 3.75 beats, truncated
    advance(0.05);                                 // a quiet step stops seeking
    send(m, "jogSeekMove", 3);
    advance(0.05);
    EXPECT_EQ(offsets.size(), 1u);  // a new baseline

    // Two messages of one packet share a stamp: both count (4 counts are 5 beats).
    const double stamp = now();
    send(m, "jogSeekMove", 2, stamp);
    send(m, "jogSeekMove", 2, stamp);
    send(m, "jogSeekMove", 50, stamp - 0.01);  // older: dropped
    advance(0.05);
    EXPECT_EQ(offsets, (std::vector<float>{1.5f, 2.5f}));

    // Past the start of the track: to 0.
    advance(0.1);
    deck(1).setStartPosition(1.0f);
    send(m, "jogSeekMove", -8);
    advance(0.05);
    send(m, "jogSeekMove", -8);
    advance(0.05);
    EXPECT_EQ(deck(1).startPosition(), 0.0f);
    EXPECT_EQ(offsets.size(), 2u);

    // Leaving seek mode stops the timer.
    send(m, "jogSeekMove", 8);
    m.setValueForKeyPath(Value(0), "turntable1.jogSeekMode");
    advance(0.2);
    EXPECT_EQ(offsets.size(), 2u);
    watch->invalidate();
}

TEST_F(JogWheelActions, TheMappingNamesTheScratchingControllerAndItsOptions) {
    struct Case {
        Value className;
        bool warns;
    } cases[] = {{Value("NoSuchController"), true},
                 {Value("QOMidiTurntable"), true},
                 {Value(7), true},
                 {Value("QOScratchingSecondOrderController"), false},
                 {Value(), false}};
    for (const Case& c : cases) {
        Dictionary info{{"autodetectSpinning", Value(false)}};
        if (!c.className.isNil()) info.set("scratchingControllerClass", c.className);
        auto model = make<QOMidiModel>(Value(info));
        LogCapture log;
        Ref<QOScratchingController> sc = model->turntableNumber(1)->scratchingController();
        EXPECT_NE(dynamic_cast<QOScratchingSecondOrderController*>(sc.get()), nullptr);
        EXPECT_EQ(log.lines.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.lines.front(), "Warning: unknown scratching controller class '" +
                                             (c.className.isString() ? c.className.stringValue() : "7") + "'");
        }
        send(*model, "scratchingWheelMove", 8);  // the options reached it: no scratch without a touch
        EXPECT_FALSE(sc->isScratching());
    }
}

TEST_F(JogWheelActions, ATouchStopsTheBendButtonAndAModelThatGoesLetsTheDeckGo) {
    deck(1).setIsPlaying(true);
    write("turntable1.pitchBendPlus", 127);
    send(app(), "scratchingMode", 127);
    const float bent = deck(1).temporarySpeed();
    advance(0.6);
    EXPECT_EQ(deck(1).temporarySpeed(), bent);
    write("turntable1.pitchBendPlus", 0);

    send(*controller, "scratchingMode", 127);
    ASSERT_TRUE(deck(1).isHandOnTurntable());
    send(app(), "scratchingMode", 0);
    send(*controller, "scratchingMode", 127);
    controller = nullptr;  // unplugged with the jog touched
    EXPECT_FALSE(deck(1).isHandOnTurntable());
}

}  // namespace
}  // namespace mixlo::test
