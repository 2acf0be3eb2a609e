// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/TurntableDisplay.h"
#include "platform/runtime/Log.h"
#include "tests/support/EngineTestRig.h"

namespace mixlo {
namespace {

// The base's model-facing work, fed with scripted levels instead of a graph.
class ScriptedController : public QOAudioController {
public:
    float input[3][2] = {};
    float output[2] = {};
    float currentMeteringValueForChannel(std::uint32_t channel, std::uint32_t onBus) override {
        return input[onBus][channel];
    }
    float currentMeteringValueForOutputChannel(std::uint32_t channel) override { return output[channel]; }
};

class FixedPosition : public TurntableAudioTimeDelegate {
public:
    float seconds = 0.0f;
    float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
};

class AudioController : public testing::Test {
protected:
    void SetUp() override { test::resetModel(); }
    void TearDown() override {
        for (const Value& v : model.turntables()) v.objectAs<Turntable>()->setAudioTimeDelegate(nullptr);
    }
    test::EngineTestHome home;
    MXModel& model = MXModel::sharedMXModel();
    Ref<ScriptedController> controller = make<ScriptedController>();
};

TEST(AudioControllerShared, OnlyTheConcreteClassMakesTheSharedInstance) {
    test::EngineTestHome home;
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(QOAudioController::sharedInstance(), nullptr);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_EQ(logged[0], "Error: initial sigleton access must be through concrete subclass of QOAudioController");

    MXTAudioController* made = MXTAudioController::sharedInstance();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(QOAudioController::sharedInstance(), made);
    EXPECT_EQ(MXTAudioController::sharedInstance(), made);
    EXPECT_EQ(made->graph().get(), &MXGraph::sharedMXGraph());
    setLogSink(previous);
}

TEST_F(AudioController, MetersReachTheModelOnlyWhenTheyVisiblyChange) {
    Turntable& deck = *model.turntable1();
    struct Step {
        float level;
        float stored;
        bool clipping;
    };
    const Step steps[] = {
        {0.30f, 0.30f, false}, {0.34f, 0.30f, false},  // within 0.05: kept
        {0.36f, 0.36f, false}, {0.00f, 0.00f, false},  // silence always reaches the meter
        {1.00f, 1.00f, true},  {0.99f, 1.00f, true},   // too close to store
        {0.94f, 0.94f, false},                         // stored below full scale: no longer clipping
    };
    for (const Step& s : steps) {
        controller->input[0][0] = s.level;
        controller->output[1] = s.level;
        controller->updateMeteringInModel();
        EXPECT_FLOAT_EQ(deck.leftMeter(), s.stored) << s.level;
        EXPECT_EQ(deck.leftClipping(), s.clipping) << s.level;
        EXPECT_FLOAT_EQ(model.mixer()->masterRightMeter(), s.stored) << s.level;
        EXPECT_EQ(model.mixer()->masterRightClipping(), s.clipping) << s.level;
    }
    EXPECT_FLOAT_EQ(model.turntable2()->leftMeter(), 0.0f);
}

TEST_F(AudioController, TheMicrophoneIsMeteredOnlyWhileActiveAndAfterTheMasterVolume) {
    Microphone& mic = *model.microphone();
    controller->input[2][0] = 0.8f;
    controller->updateMeteringInModel();
    EXPECT_FLOAT_EQ(mic.leftMeter(), 0.0f);
    mic.setActive(true);
    model.mixer()->setMasterVolume(0.5f);
    controller->updateMeteringInModel();
    EXPECT_FLOAT_EQ(mic.leftMeter(), 0.4f);
}

TEST_F(AudioController, TheSongTimeFollowsTheAudioOncePerWholeSecond) {
    FixedPosition position;
    Turntable& deck = *model.turntable1();
    deck.setAudioTimeDelegate(&position);
    position.seconds = 0.4f;
    controller->updateCurrentTimeInModel();
    EXPECT_FLOAT_EQ(deck.song()->currentTime(), 0.4f);  // a song time of 0 takes any audio time
    deck.song()->setCurrentTime(12.9f);
    position.seconds = 12.2f;
    controller->updateCurrentTimeInModel();
    EXPECT_FLOAT_EQ(deck.song()->currentTime(), 12.9f);
    position.seconds = 13.0f;
    controller->updateCurrentTimeInModel();
    EXPECT_FLOAT_EQ(deck.song()->currentTime(), 13.0f);
}

// The deck display's time follows the audio on every update, elapsed or as
// the (negative) time left, whichever the display shows.
TEST_F(AudioController, TheDisplayTimeIsElapsedOrRemainingAudioTime) {
    FixedPosition position;
    Turntable& deck = *model.turntable1();
    deck.setAudioTimeDelegate(&position);
    deck.song()->setDuration(200.0f);
    struct Case {
        bool elapsed;
        float seconds, shown;
    } cases[] = {{true, 100.4f, 100.4f}, {true, 100.7f, 100.7f}, {false, 100.7f, -99.3f}, {false, 0.0f, -200.0f}};
    for (const Case& c : cases) {
        deck.display()->setShowElapsedTime(c.elapsed);
        position.seconds = c.seconds;
        controller->updateCurrentTimeInModel();
        EXPECT_FLOAT_EQ(deck.display()->currentDisplayTime(), c.shown) << c.elapsed << " " << c.seconds;
    }
}

TEST_F(AudioController, APlayingDeckWarnsOfItsSongsEndInItsLastThirtySeconds) {
    FixedPosition position;
    Turntable& deck = *model.turntable1();
    deck.setAudioTimeDelegate(&position);
    deck.song()->setDuration(100.0f);
    struct Case {
        bool playing;
        float seconds;
        bool warns;
    } cases[] = {
        {true, 69.0f, false}, {true, 70.0f, true}, {true, 99.9f, true}, {false, 80.0f, false}, {true, 10.0f, false}};
    for (const Case& c : cases) {
        deck.setIsPlaying(c.playing);
        position.seconds = c.seconds;
        controller->updateCurrentTimeInModel();
        EXPECT_EQ(deck.display()->isApproachingEndOfSong(), c.warns) << c.playing << " " << c.seconds;
    }
    deck.song()->setDuration(0.0f);  // nothing loaded: no end to approach
    deck.setIsPlaying(true);
    controller->updateCurrentTimeInModel();
    EXPECT_FALSE(deck.display()->isApproachingEndOfSong());
}

TEST_F(AudioController, BeatSlicesCountFromTheFirstDownBeat) {
    FixedPosition position;
    Turntable& deck = *model.turntable1();
    deck.setAudioTimeDelegate(&position);
    deck.setSlicer4ActiveSlice(2);
    deck.setSlicer8ActiveSlice(2);
    controller->updateSliceInModel();  // no beats: left alone
    EXPECT_EQ(deck.slicer4ActiveSlice(), 2);

    Array beats;
    for (int i = 0; i < 32; ++i) beats.push_back(Value(0.5 * i));
    deck.song()->setBeats(Value(beats));
    deck.song()->setFirstDownBeatIndex(1);
    deck.song()->setTimeSignatureIndex(4);
    struct Case {
        float time;
        int slice4, slice8;
    };
    for (Case c : {Case{0.2f, 4, 8}, Case{0.5f, 1, 1}, Case{2.6f, 1, 5}, Case{4.0f, 4, 8}, Case{4.5f, 1, 1}}) {
        position.seconds = c.time;
        controller->updateSliceInModel();
        EXPECT_EQ(deck.slicer4ActiveSlice(), c.slice4) << c.time;
        EXPECT_EQ(deck.slicer8ActiveSlice(), c.slice8) << c.time;
    }
}

TEST_F(AudioController, AnythingPlayingCountsOnlyDecksTheCrossfaderLetsThrough) {
    Mixer& mixer = *model.mixer();
    mixer.setCrossfadeAssignment1(1);
    mixer.setCrossfadeAssignment2(2);
    mixer.setPreCueingPossible(false);
    mixer.setMasterCrossfade(0.0f);
    EXPECT_FALSE(controller->isAnythingPlaying());
    model.turntable2()->setIsPlaying(true);
    EXPECT_FALSE(controller->isAnythingPlaying());  // deck 2 is on the silent side
    mixer.setMasterCrossfade(1.0f);
    EXPECT_TRUE(controller->isAnythingPlaying());
    mixer.setMasterCrossfade(0.0f);
    mixer.setPreCueingPossible(true);  // heard in the headphones
    EXPECT_TRUE(controller->isAnythingPlaying());
    mixer.setPreCueingPossible(false);
    mixer.setMasterCrossfade(0.5f);
    EXPECT_TRUE(controller->isAnythingPlaying());
    mixer.setMasterCrossfade(0.0f);
    mixer.setCrossfadeAssignment2(0);  // on neither side: always heard
    EXPECT_TRUE(controller->isAnythingPlaying());
}

TEST_F(AudioController, TheAbstractPartsWarnAndAnswerNothingWithoutAGraph) {
    class Bare : public QOAudioController {};
    auto bare = make<Bare>();
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(bare->currentMeteringValueForChannel(0, 0), 0.0f);
    EXPECT_EQ(bare->recordingAU(), nullptr);
    setLogSink(previous);
    EXPECT_EQ(logged, (std::vector<std::string>{
                          "Warning: override currentMeteringValueForChannel:onBus: in audio controller subclass",
                          "Warning: override recordingAU in audio controller subclass"}));
    EXPECT_FALSE(bare->startGraph());
    EXPECT_FALSE(bare->stopGraph());
    EXPECT_EQ(bare->turntableNumber(3), nullptr);
    EXPECT_FLOAT_EQ(bare->currentAbsoluteTimeForTurntable(*model.turntable1()), 0.0f);
}

}  // namespace
}  // namespace mixlo
