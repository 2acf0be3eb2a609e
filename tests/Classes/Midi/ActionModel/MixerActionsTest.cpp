// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"

namespace mixlo::test {
namespace {

using MixerActions = ActionFixture;

TEST_F(MixerActions, HeldMasterLevelStepsThenStopsAtTheLimit) {
    dj().mixer()->setMasterVolume(0.9f);
    write("mixer.masterLevelPlus", 127);
    EXPECT_NEAR(dj().mixer()->masterVolume(), 0.94f, 1e-6f);
    advance(0.49);
    EXPECT_NEAR(dj().mixer()->masterVolume(), 0.94f, 1e-6f);
    advance(0.01);
    EXPECT_NEAR(dj().mixer()->masterVolume(), 0.98f, 1e-6f);
    advance(0.1);
    EXPECT_EQ(dj().mixer()->masterVolume(), 1.0f);
    EXPECT_TRUE(app().mixer()->hasKeyDownTimer("masterVolume"));
    advance(0.1);
    EXPECT_FALSE(app().mixer()->hasKeyDownTimer("masterVolume"));
    write("mixer.masterLevelPlus", 0);
}

TEST_F(MixerActions, MinusReplacesAHeldPlusAndThePlusReleaseLeavesIt) {
    dj().mixer()->setPreCueVolume(0.5f);
    write("mixer.monitorLevelPlus", 127);
    write("mixer.monitorLevelMinus", 127);
    EXPECT_NEAR(dj().mixer()->preCueVolume(), 0.5f, 1e-6f);
    write("mixer.monitorLevelPlus", 0);
    advance(0.5);
    EXPECT_NEAR(dj().mixer()->preCueVolume(), 0.46f, 1e-6f);
    write("mixer.monitorLevelMinus", 0);
    advance(1.0);
    EXPECT_NEAR(dj().mixer()->preCueVolume(), 0.46f, 1e-6f);
}

TEST_F(MixerActions, CrossfadeStylesAndAssignments) {
    struct Case {
        int v, style;
    } cases[] = {{12, 0}, {13, 3}, {76, 3}, {77, 1}, {114, 1}, {115, 2}};
    for (const Case& c : cases) {
        write("mixer.crossfadeStyle", c.v);
        EXPECT_EQ(dj().mixer()->masterCrossfadeStyle(), c.style) << c.v;
    }
    dj().mixer()->setCrossfadeAssignment(1, 2);
    write("mixer.crossfadeAssignment2Toggle", 127);
    EXPECT_EQ(dj().mixer()->crossfadeAssignmentForChannel(2), 2);
    write("mixer.crossfadeAssignment2Toggle", 127);
    EXPECT_EQ(dj().mixer()->crossfadeAssignmentForChannel(2), 0);
    write("mixer.crossfadeAssignment2Right", 127);
    write("mixer.crossfadeLeft", 127);
    EXPECT_EQ(dj().mixer()->masterCrossfade(), 0.0f);
    write("mixer.crossfade", 127);
    EXPECT_EQ(dj().mixer()->masterCrossfade(), 1.0f);
}

TEST_F(MixerActions, TransitionDurationsStepThroughTheList) {
    struct Case {
        float from;
        int up;
        float to;
    } cases[] = {{7.5f, 1, 10.0f}, {10.0f, 1, 15.0f}, {30.0f, 1, 30.0f}, {8.0f, 1, 0.0f}, {0.0f, -1, 0.0f}};
    for (const Case& c : cases) {
        UserDefaults::standard().setObject(Value(c.from), "MXAutomaticCrossfadeDuration");
        const char* key = c.up > 0 ? "mixer.transitionDurationUp" : "mixer.transitionDurationDown";
        write(key, 127);
        write(key, 0);
        EXPECT_EQ(UserDefaults::standard().floatForKey("MXAutomaticCrossfadeDuration"), c.to) << c.from;
    }
}

TEST_F(MixerActions, KillsRestoreOnlyWhatTheirPressSaved) {
    Ref<Effect> fader = dj().mixer()->volumeEffectForChannel(1);
    fader->setCurrentValue(0.8f);
    write("mixer.lineVolume1Kill", 0);  // no press before: the channel keeps its level
    EXPECT_EQ(fader->currentValue(), 0.8f);
    write("mixer.lineVolume1Kill", 127);
    EXPECT_EQ(fader->currentValue(), fader->minValue());
    write("mixer.lineVolume1Kill", 0);
    EXPECT_EQ(fader->currentValue(), 0.8f);
    write("mixer.lineVolume1Kill", 0);
    EXPECT_EQ(fader->currentValue(), 0.8f);

    // Channels without a fader: nothing changes, no timer, no warnings.
    LogCapture log;
    write("mixer.lineVolume3Plus", 127);
    advance(1.0);
    write("mixer.lineVolume3Plus", 0);
    write("mixer.lineVolume3Kill", 127);
    EXPECT_FALSE(app().mixer()->hasKeyDownTimer("volumeEffectChannel3"));
    EXPECT_TRUE(log.lines.empty());
}

TEST_F(MixerActions, MonitorMuteAndPrecueToggles) {
    auto controller = make<QOMidiModel>();  // nothing saved yet
    auto press = [&](const char* key) { controller->setValueForKeyPath(Value(127), key); };
    dj().mixer()->setPreCueVolume(0.0f);
    press("mixer.monitorLevelMuteOnOff");
    EXPECT_EQ(dj().mixer()->preCueVolume(), 1.0f);
    dj().mixer()->setPreCueVolume(0.3f);
    press("mixer.monitorLevelMuteOnOff");
    EXPECT_EQ(dj().mixer()->preCueVolume(), 0.0f);
    press("mixer.monitorLevelMuteOnOff");
    EXPECT_EQ(dj().mixer()->preCueVolume(), 0.3f);
    bool before = dj().mixer()->isPrecueingOnChannel(2);
    press("mixer.monitorActive2");
    EXPECT_NE(dj().mixer()->isPrecueingOnChannel(2), before);
    press("mixer.monitorActive2");
}

}  // namespace
}  // namespace mixlo::test
