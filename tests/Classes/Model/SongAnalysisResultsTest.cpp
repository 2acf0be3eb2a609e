// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ModelTestSupport.h"

using namespace mixlo;
using namespace mixlo::test;

// The song takes its tempo, grid and key from its processors' final results.
TEST(SongAnalysisResults, TheFinalBeatGridAndKeyReachTheSong) {
    struct Case {
        const char* name;
        Dictionary info;
        float startAutoBPM;
        float bpm, autoBPM;
        std::int64_t autoDownBeat;
        bool optimized, gridStartSet;
    };
    const Array marks = {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f, 1.5f, 1.75f, 2.0f, 2.25f};
    const Case cases[] = {
        {"analysed",
         {{"bpm", 120.0f}, {"beats", marks}, {"firstDownBeatIndex", std::int64_t{2}}, {"timeSignatureIndex", 8}},
         0.0f,
         120.0f,
         120.0f,
         1,
         false,
         false},
        {"held to the user's tempo",
         {{"bpm", 87.0f},
          {"beats", marks},
          {"firstDownBeatIndex", std::int64_t{4}},
          {"timeSignatureIndex", 8},
          {"manualBpmEstimate", 87.0f},
          {"isOptimized", true},
          {"manualGridStart", 0.5f}},
         120.0f,
         87.0f,
         120.0f,
         2,
         true,
         true},
        {"held, with no automatic tempo yet",
         {{"bpm", 87.0f}, {"manualBpmEstimate", 87.0f}},
         0.0f,
         87.0f,
         87.0f,
         0,
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = make<Song>(Ref<Object>(make<FakeTrack>()));
        song->setAutoBPMValue(c.startAutoBPM);
        song->setValueForKeyPath(Value(c.info), "processors.beatGridInfo.processedAnalyzeInfo");
        EXPECT_FLOAT_EQ(song->beatAnalysisBpm(), c.bpm);
        EXPECT_FLOAT_EQ(song->autoBPMValue(), c.autoBPM);
        EXPECT_EQ(song->beats(), c.info.get("beats"));
        EXPECT_EQ(song->autoFirstDownBeatIndex(), c.autoDownBeat);
        EXPECT_EQ(song->beatAnalysisOptimized(), c.optimized);
        EXPECT_EQ(song->beatAnalysisManualGridStartIsSet(), c.gridStartSet);
    }
    auto song = make<Song>(Ref<Object>(make<FakeTrack>()));
    song->setValueForKeyPath(Value(Dictionary{{"keyIndex", 13}, {"version", 1}}),
                             "processors.keyInfo.processedAnalyzeInfo");
    EXPECT_EQ(song->keyIndex(), 13);
}
