// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Model/TurntableBPMTapper.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo::test {
namespace {

// Deck 1 holds a 120 BPM song with beats every 0.5 s, analysed at 120 BPM.
class AnalysisActions : public ActionFixture {
protected:
    void SetUp() override {
        ActionFixture::SetUp();
        Song& song = *deck(1).song();
        Array beats;
        for (int k = 0; k < 120; ++k) beats.push_back(Value(0.5f * static_cast<float>(k)));
        song.setBeats(Value(beats));
        song.setTimeSignatureIndex(4);
        song.setFirstDownBeatIndex(0);
        song.setBpm(120.0f);
        song.setAutoBPMValue(120.0f);
        song.setNrOfBeatShift(0);
    }
    Song& song() { return *deck(1).song(); }
    std::vector<Dictionary> gridRequests;
    Ref<NotificationObserver> watch = NotificationCenter::defaultCenter().addObserver(
        kMXAnalysisNeedsUpdate, nullptr, [this](const Notification& n) { gridRequests.push_back(n.userInfo); });
};

TEST_F(AnalysisActions, TempoScalingActsOnThePressWithinAThirdToThreeTimesTheAnalysedTempo) {
    write("turntable1.bpmDouble", 127);
    EXPECT_EQ(song().bpm(), 240.0f);
    write("turntable1.bpmDouble", 0);
    write("turntable1.bpmDouble", 127);  // 480 is beyond three times 120: ignored
    EXPECT_EQ(song().bpm(), 240.0f);
    write("turntable1.bpmHalf", 127);
    write("turntable1.bpmHalf", 127);
    write("turntable1.bpmHalf", 127);
    EXPECT_EQ(song().bpm(), 60.0f);
    write("turntable1.bpmHalf", 127);  // 30 is below a third
    EXPECT_EQ(song().bpm(), 60.0f);
}

TEST_F(AnalysisActions, DownBeatChoosesTheNearestBeatOnThePressAndTheRestoreActsOnTheRelease) {
    deck(1).setStartPosition(3.0f);  // beat 6: bar position 6 of the 16-beat cycle
    write("turntable1.downBeat", 127);
    EXPECT_EQ(song().manualFirstDownBeatIndex(), 6);
    write("turntable1.downBeat", 0);
    write("turntable1.downBeatRestoreAnalyzed", 127);
    EXPECT_EQ(song().manualFirstDownBeatIndex(), 6);
    write("turntable1.downBeatRestoreAnalyzed", 0);
    EXPECT_EQ(song().manualFirstDownBeatIndex(), -1);
    EXPECT_TRUE(gridRequests.empty());
}

TEST_F(AnalysisActions, ApplyingTappedTempoOnTheReleaseAsksForANewGridWithoutADownBeat) {
    song().setBpmIsPrecise(true);
    song().setManualBpm(126.0f);
    deck(1).turntableBPMTapper()->setCanApplyTaps(true);
    write("turntable1.applyBpmTap", 127);
    EXPECT_TRUE(gridRequests.empty());
    EXPECT_TRUE(song().bpmIsPrecise());
    write("turntable1.applyBpmTap", 0);
    ASSERT_EQ(gridRequests.size(), 1u);
    EXPECT_FALSE(gridRequests[0].contains("manualGridStart"));
    EXPECT_EQ(gridRequests[0].get("manualBPM").floatValue(), 126.0f);
    EXPECT_FALSE(song().bpmIsPrecise());
    EXPECT_FALSE(deck(1).turntableBPMTapper()->canApplyTaps());
}

TEST_F(AnalysisActions, BeatShiftStepsWhileHeldAndTheOtherButtonsReleaseLeavesItRunning) {
    struct Step {
        double at;
        const char* key;
        int value;
        std::int64_t shift;
    } steps[] = {
        {0.0, "turntable1.beatShiftLeft", 127, -1},
        {0.45, nullptr, 0, -1},
        {0.55, nullptr, 0, -2},
        {0.65, nullptr, 0, -3},  // every 0.1 s from 0.5 s
        {0.66, "turntable1.beatShiftRight", 0, -3},
        {0.75, nullptr, 0, -4},  // another key's release stops nothing
        {0.76, "turntable1.beatShiftLeft", 0, -4},
        {1.5, nullptr, 0, -4},
        {1.5, "turntable1.beatShiftRight", 127, -3},
    };
    double t = 0.0;
    for (const Step& s : steps) {
        advance(s.at - t);
        t = s.at;
        if (s.key) write(s.key, s.value);
        EXPECT_EQ(song().nrOfBeatShift(), s.shift) << "at " << s.at;
    }
    write("turntable1.beatShiftRight", 0);
}

}  // namespace
}  // namespace mixlo::test
