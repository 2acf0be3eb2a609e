// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Model/TurntableSyncAdditions.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo::test {

// The controller manager as the cutting modes see it: is a controller active.
class QOMidiController : public Object {
    MIXLO_OBJECT(QOMidiController)
public:
    static bool& active() {
        static bool value = false;
        return value;
    }
};
MIXLO_DEFINE_CLASS(QOMidiController, Object) {
    builder
        .classOperation("sharedMidiController",
                        [] {
                            static Ref<QOMidiController> shared = make<QOMidiController>();
                            return Value(shared);
                        })
        .property("midiActive", [](QOMidiController&) { return Value(QOMidiController::active()); });
}

namespace {

constexpr float kCutsPerBeat[] = {2.0f, 3.0f, 4.0f, 6.0f, 8.0f};

class CrossfaderCutting : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        ClassRegistry::shared().registerClass(QOMidiController::staticClassInfo());
        QOMidiController::active() = true;
        setModes(false, false);
        for (int n = 1; n <= 2; ++n) {
            deck(n).setIsHandOnTurntable(false);
            Array beats;
            for (int k = 0; k < 120; ++k) beats.push_back(Value(0.5f * static_cast<float>(k)));
            Song& song = *deck(n).song();
            song.setTimeSignatureIndex(4);
            song.setBeats(Value(beats));
            song.setBpm(120.0f);
        }
        controller = make<QOMidiModel>();
    }
    void TearDown() override {
        controller = nullptr;
        QOMidiMixer& m = *app().mixer();
        m.stopModifierCutting();
        for (float c : kCutsPerBeat) m.setCutCrossfadeAutoValue(0, c);
        write("application.modifier", 0);
        setModes(false, false);
        QOMidiController::active() = false;
        ActionFixture::TearDown();
    }
    static void setModes(bool cutting, bool hamster) {
        UserDefaults::standard().setObject(Value(cutting), "MXMidiCrossfadeCuttingMode");
        UserDefaults::standard().setObject(Value(hamster), "MXMidiHamsterSwitch");
    }
    void press(std::string_view keyPath, double v) { controller->setValueForKeyPath(Value(v), keyPath); }
    static float crossfader() { return dj().mixer()->masterCrossfade(); }
    static void setCrossfader(float x) { dj().mixer()->setMasterCrossfade(x); }
    void jog(double counts) {
        auto e = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
        e->setMidiValue(counts);
        controller->setValueForKeyPath(Value(e), "turntable1.scratchingWheelMove");
    }

    Ref<QOMidiModel> controller;
};

TEST_F(CrossfaderCutting, ControllerModesShapeTheCrossfaderOnlyWhileAControllerIsActive) {
    struct Case {
        bool cutting, hamster;
        double value;
        float expected;
    } cases[] = {
        {true, false, 0, 0.0f},
        {true, false, 1, 0.5f},
        {true, false, 64, 0.5f},
        {true, false, 127, 1.0f},
        {false, true, 0, 1.0f},
        {false, true, 127, 0.0f},
        {false, true, 32, 1.0f - 32.0f / 127.0f},
        {true, true, 0, 1.0f},
        {true, true, 90, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.cutting << c.hamster << " value " << c.value);
        setModes(c.cutting, c.hamster);
        QOMidiController::active() = true;
        press("mixer.crossfade", c.value);
        EXPECT_FLOAT_EQ(crossfader(), c.expected);
        write("mixer.crossfade", c.value);  // the screen, the keyboard: never shaped
        EXPECT_FLOAT_EQ(crossfader(), static_cast<float>(c.value / 127.0));
        QOMidiController::active() = false;
        press("mixer.crossfade", c.value);
        EXPECT_FLOAT_EQ(crossfader(), static_cast<float>(c.value / 127.0));
    }
}

TEST_F(CrossfaderCutting, AModeChangeReappliesEachControllersLastValue) {
    setCrossfader(0.3f);
    press("mixer.midiHamsterSwitchToggle", 127);  // this crossfader never moved: its value is 0
    EXPECT_TRUE(UserDefaults::standard().boolForKey("MXMidiHamsterSwitch"));
    EXPECT_FLOAT_EQ(crossfader(), 1.0f);
    press("mixer.crossfade", 100);
    EXPECT_FLOAT_EQ(crossfader(), 1.0f - 100.0f / 127.0f);
    write("mixer.midiCrossfadeCuttingModeToggle", 127);
    EXPECT_FLOAT_EQ(crossfader(), 0.5f);
    controller = nullptr;  // a model that went away re-applies nothing
    setCrossfader(0.3f);
    setModes(false, false);
    EXPECT_FLOAT_EQ(crossfader(), 0.3f);
}

TEST_F(CrossfaderCutting, CutButtonsHoldTheCrossfaderOpenUntilTheLastIsReleased) {
    setCrossfader(0.8f);
    press("mixer.cutCrossfade", 127);
    EXPECT_FLOAT_EQ(crossfader(), 0.51f);
    press("mixer.cutCrossfade", 127);  // a second button
    press("mixer.cutCrossfade", 0);
    EXPECT_FLOAT_EQ(crossfader(), 0.51f);
    press("mixer.cutCrossfade", 0);
    EXPECT_FLOAT_EQ(crossfader(), 1.0f);

    // A release without its press leaves the count at 0, so the next cut closes again.
    setCrossfader(0.3f);
    press("mixer.cutCrossfade", 0);
    EXPECT_FLOAT_EQ(crossfader(), 0.3f);
    press("mixer.cutCrossfade", 127);
    EXPECT_FLOAT_EQ(crossfader(), 0.49f);
    press("mixer.cutCrossfade", 0);
    EXPECT_FLOAT_EQ(crossfader(), 0.0f);

    dj().mixer()->setMasterVideoCrossfade(0.2f);
    press("mixer.cutVideoCrossfade", 127);
    EXPECT_FLOAT_EQ(dj().mixer()->masterVideoCrossfade(), 0.49f);
    EXPECT_FLOAT_EQ(crossfader(), 0.0f);
    press("mixer.cutVideoCrossfade", 0);
    EXPECT_FLOAT_EQ(dj().mixer()->masterVideoCrossfade(), 0.0f);
}

TEST_F(CrossfaderCutting, AutomaticCuttingStepsOnTheBeatGrid) {
    deck(1).setStartPosition(0.2f);  // the next beat is 0.3 s away
    ASSERT_FLOAT_EQ(TurntableSyncAdditions::closestBeatNext(deck(1)), 0.5f);
    setCrossfader(0.2f);
    press("mixer.cutCrossfadeAutoSlow", 127);  // 4 cuts a beat: a cut of 0.125 s, a step of 0.0625 s
    EXPECT_TRUE(controller->mixer()->isCutting());
    advance(0.045);
    EXPECT_FLOAT_EQ(crossfader(), 0.2f);
    // Deck 1's side is the base: only deck 1, then both, alternately; the first step at 0.05 s.
    const float expected[] = {0.0f, 0.49f, 0.0f, 0.49f, 0.0f};
    advance(0.01);
    for (float x : expected) {
        EXPECT_FLOAT_EQ(crossfader(), x);
        advance(0.0625);
    }
    press("mixer.cutCrossfadeAutoSlow", 0);
    EXPECT_FLOAT_EQ(crossfader(), 0.2f);
    EXPECT_FALSE(controller->mixer()->isCutting());
    advance(1.0);
    EXPECT_FLOAT_EQ(crossfader(), 0.2f);
}

TEST_F(CrossfaderCutting, SpeedsReplaceEachOtherAndAReleaseEndsOnlyItsOwn) {
    setCrossfader(0.7f);
    deck(1).setIsHandOnTurntable(true);  // deck 2 becomes the base
    press("mixer.cutCrossfadeAutoSlow", 127);
    advance(0.0);
    EXPECT_FLOAT_EQ(crossfader(), 1.0f);
    press("mixer.cutCrossfadeAutoFast", 127);  // replaces the cut, keeps the position saved first
    press("mixer.cutCrossfadeAutoSlow", 0);    // another speed's release changes nothing
    EXPECT_TRUE(controller->mixer()->isCutting());
    advance(0.0);
    EXPECT_FLOAT_EQ(crossfader(), 0.51f);
    advance(0.03125);  // 8 cuts a beat
    EXPECT_FLOAT_EQ(crossfader(), 1.0f);
    press("mixer.cutCrossfadeAutoFast", 0);
    EXPECT_FLOAT_EQ(crossfader(), 0.7f);
    EXPECT_FALSE(controller->mixer()->isCutting());
    press("mixer.cutCrossfadeAutoFast", 0);  // no cut runs: nothing
    EXPECT_FLOAT_EQ(crossfader(), 0.7f);
}

TEST_F(CrossfaderCutting, ScratchingWithShiftCutsTheDeckUntilASecondAfterTheLastMove) {
    QOMidiMixer& cutter = *app().mixer();
    setCrossfader(0.3f);
    write("application.modifier", 127);
    jog(4);
    EXPECT_TRUE(cutter.isCutting());
    EXPECT_FLOAT_EQ(dj().mixer()->masterCrossfadeEffect()->cachedValue(), 0.3f);
    // Deck 2 is the base; deck 1 is cut in and out.
    advance(0.0);
    EXPECT_FLOAT_EQ(crossfader(), 0.51f);
    for (int k = 0; k < 4; ++k) {
        advance(0.5);
        jog(4);
    }
    advance(0.9);
    EXPECT_TRUE(cutter.isCutting());
    advance(0.2);
    EXPECT_FALSE(cutter.isCutting());
    EXPECT_FLOAT_EQ(crossfader(), 0.3f);

    // A move without shift ends it at once, and so does the touch's release.
    jog(4);
    ASSERT_TRUE(cutter.isCutting());
    write("application.modifier", 0);
    jog(4);
    EXPECT_FALSE(cutter.isCutting());
    EXPECT_FLOAT_EQ(crossfader(), 0.3f);
    write("application.modifier", 127);
    jog(4);
    ASSERT_TRUE(cutter.isCutting());
    auto release = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
    controller->setValueForKeyPath(Value(release), "turntable1.scratchingMode");
    EXPECT_FALSE(cutter.isCutting());
    EXPECT_FLOAT_EQ(crossfader(), 0.3f);
}

}  // namespace
}  // namespace mixlo::test
