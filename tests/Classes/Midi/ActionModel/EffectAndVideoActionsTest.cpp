// SPDX-License-Identifier: GPL-3.0-or-later
// Effect slots, the momentary effects of the instant slot, temporary playback
// moves and spins, on the manual clock without audio.
#include "ActionFixture.h"
#include "Classes/Audio/Transitions/PQVideoTransition.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MixerVideo.h"

namespace mixlo::test {
namespace {

class EffectAndVideoActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        for (int n = 1; n <= 2; ++n) {
            Turntable& d = deck(n);
            d.song()->setBpm(120.0f);  // beats of 0.5 s
            Array beats;
            for (int k = 0; k < 120; ++k) beats.push_back(Value(0.5f * static_cast<float>(k)));
            d.song()->setBeats(Value(beats));
            for (const Ref<FX>& fx : {d.fx1(), d.fx2(), d.fx3(), d.optionalFx(), d.instantFX()}) {
                fx->setEnabled(false);
                fx->setType(Value());
                fx->setWetDryValue(1.0f);
            }
            d.setScratchingModeConsistentPitch(false);
            d.setPreservesPitch(false);
        }
    }
    void TearDown() override {
        for (int n = 1; n <= 2; ++n) deck(n).setIsPlaying(false);  // ends any spin
        ActionFixture::TearDown();
    }
    // Fires the timers due within `seconds`, a little past it so that summed intervals land inside.
    static void advanceThrough(double seconds) { advance(seconds + 1e-6); }
    static float filter() { return deck(1).effect("filter")->currentValue(); }
};

TEST_F(EffectAndVideoActions, BounceFilterSweepsOutWhileHeldAndBackAfterRelease) {
    int steps = 0;
    Ref<Observation> watch =
        deck(1).effect("filter")->observe("currentValue", ObservingNone, [&](const Change&) { ++steps; });
    write("turntable1.fxBounceLowPass", 127);
    advanceThrough(0.6125);
    EXPECT_EQ(steps, 49);
    advanceThrough(0.0125);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(filter(), 0.0f);
    EXPECT_FALSE(app().turntableNumber(1)->hasKeyDownTimer("fxBounceFilter"));

    steps = 0;
    write("turntable1.fxBounceLowPass", 0);
    advanceThrough(0.5);
    EXPECT_EQ(steps, 50);
    EXPECT_EQ(filter(), 0.5f);

    // Released at 0.3, the knob returns in 20 steps.
    write("turntable1.fxBounceLowPass", 127);
    advanceThrough(0.25);
    EXPECT_NEAR(filter(), 0.3f, 1e-4f);
    steps = 0;
    write("turntable1.fxBounceLowPass", 0);
    advanceThrough(0.5);
    EXPECT_EQ(steps, 20);
    EXPECT_EQ(filter(), 0.5f);

    // The on/off buttons sweep towards their side, or back when that side is on.
    write("turntable1.fxHighPassOnOff", 127);
    advanceThrough(0.625);
    EXPECT_EQ(filter(), 1.0f);
    write("turntable1.fxHighPassOnOff", 127);
    advanceThrough(0.5);
    EXPECT_EQ(filter(), 0.5f);
}

TEST_F(EffectAndVideoActions, MomentaryEffectsShareTheInstantSlotAndTheEchoRingsForABeat) {
    FX& instant = *deck(1).instantFX();
    write("turntable1.fxBounceGate", 127);
    EXPECT_EQ(instant.typeName(), "SVTempoGate");
    EXPECT_EQ(instant.parameterValue(), 0.6f);
    write("turntable1.fxBounceBitCrusher", 127);  // a second bounce effect replaces the type
    EXPECT_EQ(instant.typeName(), "SVSampleRateReducer");
    EXPECT_EQ(instant.parameterValue(), 0.75f);
    EXPECT_TRUE(instant.enabled());
    write("turntable1.fxBounceBitCrusher", 0);
    EXPECT_FALSE(instant.enabled());

    write("turntable1.fxBounceEcho", 127);
    EXPECT_EQ(instant.typeName(), "BCDelay");
    EXPECT_EQ(instant.wetDryValue(), 0.65f);
    write("turntable1.fxBounceEcho", 0);
    advance(0.45);
    EXPECT_TRUE(instant.enabled());
    write("turntable1.fxBounceEcho", 127);  // pressed again within the beat: never off
    advance(0.2);
    EXPECT_TRUE(instant.enabled());
    write("turntable1.fxBounceEcho", 0);
    advance(0.49);
    EXPECT_TRUE(instant.enabled());
    advance(0.02);
    EXPECT_FALSE(instant.enabled());

    // A tail that finds another effect in the slot leaves it alone.
    write("turntable1.fxBounceEcho", 127);
    write("turntable1.fxBounceEcho", 0);
    write("turntable1.fxBounceFlanger", 127);
    advance(0.6);
    EXPECT_TRUE(instant.enabled());
    EXPECT_EQ(instant.typeName(), "BCFlanger");
}

TEST_F(EffectAndVideoActions, SlotPadsSwitchesAndDefaults) {
    FX& fx2 = *deck(1).fx2();
    fx2.setWetDryValue(0.4f);
    write("turntable1.fx2EnabledPad", 127);
    EXPECT_TRUE(fx2.enabled());
    EXPECT_EQ(fx2.wetDryValue(), 1.0f);
    write("turntable1.fx2EnabledPad", 0);
    EXPECT_FALSE(fx2.enabled());
    EXPECT_EQ(fx2.wetDryValue(), 0.4f);

    // "fxActive": with slot 2 on, every slot and the optional effect go off;
    // with all off, slot 1 goes on.
    fx2.setEnabled(true);
    deck(1).optionalFx()->setEnabled(true);
    write("turntable1.fxActive", 127);
    for (const Ref<FX>& fx : {deck(1).fx1(), deck(1).fx2(), deck(1).fx3(), deck(1).optionalFx()})
        EXPECT_FALSE(fx->enabled());
    write("turntable1.fxActive", 127);
    EXPECT_TRUE(deck(1).fx1()->enabled());
    EXPECT_FALSE(fx2.enabled());

    // The default knob is the effect's own on an enabled slot, 0 on a disabled one.
    FX& fx3 = *deck(1).fx3();
    fx3.setParameterValue(0.9f);
    write("turntable1.fx3ParameterDefaultValue", 127);
    EXPECT_EQ(fx3.parameterValue(), 0.0f);
    fx3.setEnabled(true);
    write("turntable1.fx3ParameterDefaultValue", 127);
    EXPECT_EQ(fx3.parameterValue(), fx3.defaultParameterValue());
    write("turntable1.fx3ParameterValue", 63.5);  // an int32 key: 63
    EXPECT_EQ(fx3.parameterValue(), 63.0f / 127.0f);
    write("turntable1.fx3EnabledHold", 0);
    EXPECT_FALSE(fx3.enabled());
}

TEST_F(EffectAndVideoActions, ExtremeEchoStopsAPlayingDeckAfterAQuarterBeatAndReturnsOnRelease) {
    Turntable& d = deck(1);
    write("turntable1.fxBounceEchoExtreme", 127);  // stopped: only the echo
    EXPECT_TRUE(d.instantFX()->enabled());
    EXPECT_FALSE(d.slipMode());
    EXPECT_FALSE(d.isPlaying());
    write("turntable1.fxBounceEchoExtreme", 0);
    EXPECT_FALSE(d.isPlaying());

    d.setStartPosition(10.0f);
    d.setIsPlaying(true);
    write("turntable1.fxBounceEchoExtreme", 127);
    EXPECT_TRUE(d.slipMode());
    EXPECT_TRUE(d.song()->nonTransparentLoopingMode());
    EXPECT_TRUE(d.looping());
    EXPECT_EQ(d.song()->loopEnd() - d.song()->loopStart(), 0.0625f);
    advance(0.125);
    EXPECT_TRUE(d.isRamping());
    advance(0.51);
    EXPECT_FALSE(d.isPlaying());
    write("turntable1.fxBounceEchoExtreme", 0);
    EXPECT_TRUE(d.isPlaying());
    EXPECT_FALSE(d.slipMode());
    EXPECT_FALSE(d.looping());
    EXPECT_FALSE(d.song()->nonTransparentLoopingMode());

    // Released before a quarter beat, the deck never ramps.
    write("turntable1.fxBounceEchoExtreme", 127);
    advance(0.1);
    write("turntable1.fxBounceEchoExtreme", 0);
    advance(1.0);
    EXPECT_TRUE(d.isPlaying());
    EXPECT_FALSE(d.isRamping());
}

TEST_F(EffectAndVideoActions, HeldMovesShareScratchModeAndStrayReleasesChangeNothing) {
    Turntable& d = deck(1);
    d.effect("tempo")->setCurrentValue(1.04f);
    d.setIsPlaying(true);
    write("turntable1.reverseHold", 127);
    EXPECT_TRUE(d.scratchingMode());
    EXPECT_FLOAT_EQ(d.temporarySpeed(), -1.04f);
    write("turntable1.slowmo", 127);
    EXPECT_TRUE(d.preservesPitch());
    EXPECT_FLOAT_EQ(d.temporarySpeed(), 0.52f);
    write("turntable1.reverseHold", 0);  // slow motion holds scratch mode, still forwards
    EXPECT_TRUE(d.scratchingMode());
    EXPECT_FLOAT_EQ(d.temporarySpeed(), 0.52f);
    write("turntable1.slowmo", 0);
    EXPECT_FALSE(d.scratchingMode());
    EXPECT_FALSE(d.preservesPitch());
    EXPECT_FLOAT_EQ(d.temporarySpeed(), 1.04f);

    // Slow motion first: releasing it while reverse is held turns the deck backwards at its speed.
    write("turntable1.slowmo", 127);
    write("turntable1.reverseHold", 127);
    EXPECT_FLOAT_EQ(d.temporarySpeed(), -0.52f);
    write("turntable1.slowmo", 0);
    EXPECT_FLOAT_EQ(d.temporarySpeed(), -1.04f);
    write("turntable1.reverseHold", 0);
    EXPECT_FALSE(d.scratchingMode());

    // Releases without presses keep the counters at 0 and leave scratch mode,
    // key lock and the looping mode alone; the next press is ended by its release.
    QOMidiTurntable& actions = *app().turntableNumber(1);
    d.setScratchingModeConsistentPitch(true);  // say a jog wheel holds the deck
    d.setPreservesPitch(true);
    d.song()->setNonTransparentLoopingMode(true);
    for (const char* key : {"reverseHold", "slowmo", "slice05BeatInterval", "reverseHold"})
        write(std::string("turntable1.") + key, 0);
    EXPECT_EQ(actions.sliceToolScratchingModeCounter(), 0);
    EXPECT_EQ(actions.sliceToolTransparentLoopModeCounter(), 0);
    EXPECT_TRUE(d.scratchingMode());
    EXPECT_TRUE(d.preservesPitch());
    EXPECT_TRUE(d.song()->nonTransparentLoopingMode());
    d.setScratchingModeConsistentPitch(false);
    write("turntable1.reverseHold", 127);
    write("turntable1.reverseHold", 0);
    EXPECT_FALSE(d.scratchingMode());
}

TEST_F(EffectAndVideoActions, SliceLoopsSoundOnAStoppedDeckUntilTheLastRelease) {
    Turntable& d = deck(1);
    d.setStartPosition(10.0f);
    write("turntable1.slice05BeatInterval", 127);
    EXPECT_TRUE(d.song()->nonTransparentLoopingMode());
    EXPECT_TRUE(d.scratchingMode());
    EXPECT_TRUE(d.looping());
    EXPECT_EQ(d.song()->loopEnd() - d.song()->loopStart(), 0.25f);
    write("turntable1.reverseHold", 127);
    write("turntable1.slice05BeatInterval", 0);
    EXPECT_FALSE(d.looping());
    EXPECT_FALSE(d.song()->nonTransparentLoopingMode());
    EXPECT_TRUE(d.scratchingMode());  // reverse is still held
    write("turntable1.reverseHold", 0);
    EXPECT_FALSE(d.scratchingMode());

    d.song()->setLoadingSuccess(false);  // no song: nothing
    write("turntable1.slice025BeatInterval", 127);
    EXPECT_FALSE(d.looping());
    EXPECT_EQ(app().turntableNumber(1)->sliceToolScratchingModeCounter(), 0);
}

TEST_F(EffectAndVideoActions, CensorPlaysBackwardsUnderSlipWhileHeld) {
    Turntable& d = deck(1);
    d.setReverse(true);
    write("turntable1.censor", 127);  // a stopped deck only leaves reverse play
    EXPECT_FALSE(d.reverse());
    EXPECT_FALSE(d.slipMode());
    write("turntable1.censor", 0);
    EXPECT_FALSE(d.isPlaying());

    d.setIsPlaying(true);
    write("turntable1.censor", 127);
    EXPECT_TRUE(d.reverse());
    EXPECT_TRUE(d.slipMode());
    write("turntable1.censor", 0);
    EXPECT_FALSE(d.reverse());
    EXPECT_FALSE(d.slipMode());

    // Stopped during the hold: the release restarts it forwards.
    write("turntable1.censor", 127);
    d.setIsPlaying(false);
    write("turntable1.censor", 0);
    EXPECT_TRUE(d.isPlaying());
    EXPECT_FALSE(d.reverse());

    // The play-state button: censor on a playing deck, reverse hold on a stopped one.
    write("turntable1.reverseCensorConsideringPlaystate", 127);
    EXPECT_TRUE(d.slipMode());
    write("turntable1.reverseCensorConsideringPlaystate", 0);
    EXPECT_FALSE(d.slipMode());
    d.setIsPlaying(false);
    write("turntable1.reverseCensorConsideringPlaystate", 127);
    EXPECT_TRUE(d.scratchingMode());
    EXPECT_LT(d.temporarySpeed(), 0.0f);
    write("turntable1.reverseCensorConsideringPlaystate", 0);
    EXPECT_FALSE(d.scratchingMode());
}

TEST_F(EffectAndVideoActions, SpinsEaseOverASecondAndABackspinTransitionStopsTheDeck) {
    Turntable& d = deck(1);
    write("turntable1.backspin", 127);  // a stopped deck does not spin
    EXPECT_FALSE(d.isSpinning());

    d.setIsPlaying(true);
    write("turntable1.backspinTransitionEffect", 127);
    EXPECT_FLOAT_EQ(d.temporarySpeed(), -3.0f);
    advance(0.5);
    EXPECT_NEAR(d.temporarySpeed(), -1.5f, 0.05f);
    advance(0.51);
    EXPECT_FALSE(d.isSpinning());
    EXPECT_FALSE(d.isPlaying());

    d.setIsPlaying(true);
    write("turntable1.forwardspin", 127);
    EXPECT_FLOAT_EQ(d.temporarySpeed(), 3.0f);
    advance(0.5);
    EXPECT_NEAR(d.temporarySpeed(), 2.0f, 0.05f);
    advance(0.51);
    EXPECT_TRUE(d.isPlaying());
    EXPECT_EQ(d.temporarySpeed(), 1.0f);

    write("turntable1.backspin", 127);  // without the stop, normal play resumes
    advance(1.01);
    EXPECT_TRUE(d.isPlaying());
    EXPECT_EQ(d.temporarySpeed(), 1.0f);
}

TEST_F(EffectAndVideoActions, EchoTransitionEffectStopsTheDeckOnItsNextBeatAndEndsTheEcho) {
    Turntable& d = deck(1);
    d.setStartPosition(10.1f);  // the next beat is 0.4 s away
    d.setIsPlaying(true);
    write("turntable1.echoTransitionEffect", 127);
    FX& instant = *d.instantFX();
    EXPECT_EQ(instant.typeName(), "BCDelay");
    EXPECT_EQ(instant.wetDryValue(), 1.0f);
    EXPECT_TRUE(instant.enabled());
    advance(0.39);
    EXPECT_TRUE(d.isPlaying());
    advance(0.02);
    EXPECT_FALSE(d.isPlaying());
    advance(1.98);
    EXPECT_TRUE(instant.enabled());
    advance(0.02);
    EXPECT_FALSE(instant.enabled());
}

TEST_F(EffectAndVideoActions, VideoCrossfaderFollowsItsKnobAndRejoinsTheCrossfader) {
    Mixer& mixer = *dj().mixer();
    UserDefaults::standard().setObject(Value(false), "PQVideoCrossfadeModeSeparate");
    write("mixer.videoCrossfadeModeSeparate", 127);  // separate now
    EXPECT_TRUE(UserDefaults::standard().boolForKey("PQVideoCrossfadeModeSeparate"));
    write("mixer.videoCrossfade", 127);
    EXPECT_EQ(mixer.masterVideoCrossfade(), 1.0f);
    write("mixer.crossfadeLeft", 127);
    EXPECT_EQ(mixer.masterVideoCrossfade(), 1.0f);
    write("mixer.videoCrossfadeModeSeparate", 127);  // joined again: the crossfader's position
    EXPECT_FALSE(UserDefaults::standard().boolForKey("PQVideoCrossfadeModeSeparate"));
    EXPECT_EQ(mixer.masterVideoCrossfade(), 0.0f);
    UserDefaults::standard().removeObject("PQVideoCrossfadeModeSeparate");
}

TEST_F(EffectAndVideoActions, VisualizerAndTransitionTypeKeysStepTheVideoModels) {
    struct Case {
        const char* key;
        double value;
        Value expected;  // from "QORotatingShape" on the deck, type 0 on the mixer
    } cases[] = {
        {"turntable2.visualizerNext", 127, Value("QOHalosGenerator")},
        {"turntable2.visualizerNext", 0, Value("QORotatingShape")},
        {"turntable2.visualizerPrev", 127, Value("QOParticleTriangleGenerator")},
        {"turntable2.visualizerRotary", -3, Value("QOVerticalEQGenerator")},
        {"turntable2.visualizerRotary", 6, Value("QOHalosGenerator")},
        {"turntable2.visualizerRotary", 0, Value("QORotatingShape")},
        {"mixer.videoTransitionTypeNext", 127, Value(7)},
        {"mixer.videoTransitionTypeNext", 0, Value(0)},
        {"mixer.videoTransitionTypePrev", 127, Value(2)},
        {"mixer.videoTransitionTypeRotary", -3, Value(4)},
        {"mixer.videoTransitionTypeRotary", 2, Value(3)},
        {"mixer.videoTransitionTypeRotary", 0, Value(0)},
    };
    Ref<TurntableVideo> video = deck(2).video();
    Ref<VideoTransition> transition = dj().mixer()->video()->transition();
    const Value otherDeck = deck(1).video()->visualizerType();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.value);
        video->setVisualizerType(Value("QORotatingShape"));
        transition->setType(0);
        write(c.key, c.value);
        const bool mixer = std::string_view(c.key).starts_with("mixer.");
        EXPECT_EQ(mixer ? Value(transition->type()) : video->visualizerType(), c.expected);
        EXPECT_EQ(deck(1).video()->visualizerType(), otherDeck);
    }
}

TEST_F(EffectAndVideoActions, SizeToFitToggleFlipsTheComputedValue) {
    Ref<TurntableVideo> video = deck(1).video();
    UserDefaults::standard().setObject(Value(false), "PQSizeToFitAutomatically");
    video->setCanSizeToFit(true);
    video->setSizeToFit(false);
    write("turntable1.toggleVideoSizeToFit", 127);
    EXPECT_TRUE(video->sizeToFit());
    write("turntable1.toggleVideoSizeToFit", 0);
    EXPECT_TRUE(video->sizeToFit());
    write("turntable1.toggleVideoSizeToFit", 127);
    EXPECT_FALSE(video->sizeToFit());
    // While the picture cannot be sized it reads YES, so a press stores NO.
    video->setCanSizeToFit(false);
    write("turntable1.toggleVideoSizeToFit", 127);
    video->setCanSizeToFit(true);
    EXPECT_FALSE(video->sizeToFit());
    UserDefaults::standard().removeObject("PQSizeToFitAutomatically");
}

TEST_F(EffectAndVideoActions, VideoTransitionMovesOnlyThePictureOverTheUsersDuration) {
    UserDefaults& defaults = UserDefaults::standard();
    defaults.setObject(Value(3.0f), "MXAutomaticCrossfadeDuration");
    defaults.setObject(Value(true), "MXAutoSyncOnTransition");
    defaults.setObject(Value(true), "PQVideoCrossfadeModeSeparate");
    Mixer& mixer = *dj().mixer();
    mixer.setMasterCrossfade(0.3f);
    mixer.setMasterVideoCrossfade(0.5f);
    deck(2).song()->setBpm(126.0f);
    for (int n = 1; n <= 2; ++n) deck(n).setIsPlaying(true);
    const float tempo2 = deck(2).masterSpeed();
    Ref<QOMidiMixer> actions = app().mixer();
    ASSERT_EQ(actions->videoTransition(), actions->videoTransition());

    write("mixer.videoTransitionRight", 127);
    write("mixer.videoTransitionRight", 0);
    advance(1.5 - 2.0 / 60.0);
    EXPECT_TRUE(actions->videoTransition()->isAnimating());
    EXPECT_LT(mixer.masterVideoCrossfade(), 1.0f);
    advance(3.0 / 60.0);
    EXPECT_FALSE(actions->videoTransition()->isAnimating());
    EXPECT_EQ(mixer.masterVideoCrossfade(), 1.0f);
    EXPECT_EQ(mixer.masterCrossfade(), 0.3f);
    EXPECT_FALSE(deck(1).syncMode());
    EXPECT_FALSE(deck(2).syncMode());
    EXPECT_EQ(deck(2).masterSpeed(), tempo2);

    // The user's duration is read at each press; the knob stops a running transition.
    defaults.setObject(Value(10.0f), "MXAutomaticCrossfadeDuration");
    write("mixer.videoTransitionLeft", 127);
    EXPECT_EQ(actions->videoTransition()->crossfadeDuration(), 10.0);
    advance(1.0);
    EXPECT_NEAR(mixer.masterVideoCrossfade(), 0.9f, 0.01f);
    write("mixer.videoCrossfade", 127);
    EXPECT_FALSE(actions->videoTransition()->isAnimating());
    advance(1.0);
    EXPECT_EQ(mixer.masterVideoCrossfade(), 1.0f);
    for (const char* key : {"MXAutomaticCrossfadeDuration", "MXAutoSyncOnTransition", "PQVideoCrossfadeModeSeparate"})
        defaults.removeObject(key);
}

}  // namespace
}  // namespace mixlo::test
