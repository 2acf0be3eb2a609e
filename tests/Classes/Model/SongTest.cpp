// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "ModelTestSupport.h"

using namespace mixlo;
using namespace mixlo::test;

TEST(Song, BeatGridNormalisesEighthMarksToQuarterBeats) {
    struct Case {
        const char* name;
        Array beats;
        std::int64_t downBeat;
        std::int32_t signature;
        Array expected;
        std::int64_t expectedDownBeat;
    } cases[] = {
        {"even down-beat", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f}, 2, 8, {0.0f, 0.5f, 1.0f}, 1},
        {"odd down-beat", {0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.25f}, 3, 8, {0.25f, 0.75f, 1.25f}, 1},
        {"empty grid", {}, 0, 8, {}, 0},
        {"one mark", {0.4f}, 0, 8, {0.4f}, 0},
        {"one mark, odd down-beat", {0.4f}, 1, 8, {}, 0},
        {"already quarter beats", {0.0f, 0.5f, 1.0f}, 1, 4, {0.0f, 0.5f, 1.0f}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto song = make<Song>();
        song->setBeats(Value(c.beats));
        song->setFirstDownBeatIndex(c.downBeat);
        song->setTimeSignatureIndex(c.signature);
        EXPECT_EQ(song->normalizedBeats(), Value(c.expected));
        EXPECT_EQ(song->normalizedFirstDownBeatIndex(), c.expectedDownBeat);
        EXPECT_EQ(song->normalizedTimeSignatureIndex(), c.signature == 8 ? 4 : c.signature);
    }
    auto song = make<Song>();
    EXPECT_TRUE(song->normalizedBeats().isNil());  // before any analysis
    song->setManualFirstDownBeatIndex(3);          // the user's choice counts normalised beats
    EXPECT_EQ(song->normalizedFirstDownBeatIndex(), 3);
}

TEST(Song, LoopBoundsAreTrimmedWithALogLine) {
    LogCapture log;
    auto song = make<Song>();
    song->setDuration(30.0f);
    song->setLoopStart(-2.0f);
    EXPECT_EQ(song->loopStart(), 0.0f);
    EXPECT_TRUE(song->showLoopRegionLiveUpdateInView());
    song->setLoopEnd(40.0f);
    EXPECT_EQ(song->loopEnd(), 30.0f);
    EXPECT_FALSE(song->showLoopRegionLiveUpdateInView());
    EXPECT_EQ(log.lines, (std::vector<std::string>{"invalid loop start beyond bounds, trimming.",
                                                   "invalid loop end beyond bounds, trimming."}));
    song->setValueForKey(Value(Dictionary{{"loopStart", 4.0f}, {"loopEnd", 8.0f}}), "loopRegion");
    EXPECT_EQ(song->loopRegion(), (Dictionary{{"loopStart", 4.0f}, {"loopEnd", 8.0f}}));
}

TEST(Song, PathsAndURLs) {
    auto song = make<Song>();
    Watch url(*song, "URL");
    song->setPath("");
    EXPECT_EQ(song->URL(), Value(Url::fileURL("/")));
    song->setPath("/music/b.wav");
    EXPECT_EQ(song->path(), Value("/music/b.wav"));
    song->setURL(Value(Url::fileURL("/music/b.wav")));  // the same URL is announced again
    EXPECT_EQ(url.count, 3);
    song->setPath(Value());
    EXPECT_TRUE(song->URL().isNil());
    song->setURL(Value(Url{"https://example.org/x"}));
    EXPECT_TRUE(song->path().isNil());
}

TEST(Song, ProcessorsHoldResultsByIdentityAndFeedTheTempoEstimate) {
    auto song = make<Song>(Ref<Object>(make<FakeTrack>()));
    for (const char* key : Song::analysisKeys()) EXPECT_NE(song->processor(key), nullptr) << key;
    Ref<SongProcessor> grid = song->processor("beatGridInfo");

    grid->setTemporaryProcessedAnalyzeInfo(Value(Dictionary{{"bpmEstimate", 124.0f}}));
    EXPECT_FLOAT_EQ(song->bpm(), 124.0f);

    Value result(Dictionary{{"onsets", Array{0.1f, 0.2f}}, {"version", 3}});
    Watch onsets(*song, "onsets");
    song->setValueForKeyPath(result, "processors.beatGridInfo.processedAnalyzeInfo");
    EXPECT_TRUE(grid->temporaryProcessedAnalyzeInfo().isNil());
    EXPECT_EQ(&grid->processedAnalyzeInfo().dictionaryValue(), &result.dictionaryValue());
    EXPECT_EQ(song->onsets(), Value(Array{0.1f, 0.2f}));
    EXPECT_EQ(onsets.count, 1);
    EXPECT_EQ(song->persistentID(), Value("PID-1"));
}

TEST(Song, ManualValuesWinAndDisplayKeyFollowsPitch) {
    auto model = make<MXModel>();
    Ref<Turntable> deck = model->turntable1();
    deck->song()->setBpm(120.0f);
    deck->song()->setManualBpm(100.0f);
    EXPECT_FLOAT_EQ(deck->song()->bpm(), 100.0f);
    EXPECT_FLOAT_EQ(deck->song()->durationOfBeat(), 0.6f);
    deck->song()->setKeyIndex(18);  // A major
    deck->effect("pitch")->setCurrentValue(4.0f);
    EXPECT_EQ(deck->displayKeyIndex(), 2);  // C# major wraps to Db
    deck->song()->setManualKeyIndex(1);     // A minor
    deck->effect("pitch")->setCurrentValue(-2.0f);
    EXPECT_EQ(deck->displayKeyIndex(), 21);  // two down: G minor
}
