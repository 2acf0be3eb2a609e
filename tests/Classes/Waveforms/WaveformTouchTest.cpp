// SPDX-License-Identifier: GPL-3.0-or-later
// Touches on the waveform renderers move the deck: the overview seeks to the
// touched place (drawn to a nearby cue point, or kept on the beat while the
// deck plays), the detail holds the touched quarter's beat slice on the
// action model, or seeks within the bar without a grid, and a strip between
// overview and detail takes no touch at all.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Waveforms/QOWaveformDataProvider.h"
#include "Classes/Waveforms/QOWaveformDetailGLOnly.h"
#include "Classes/Waveforms/QOWaveformOverview.h"
#include "Classes/Waveforms/QOWaveformsZoomingController.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Audio/BeatGridDeck.h"

namespace mixlo::test {

// The action model the provider reaches by class name: each deck records
// the beat-slice values written to it.
class QOMidiModelTurntable : public Object {
    MIXLO_OBJECT(QOMidiModelTurntable)
public:
    std::vector<std::pair<std::string, int>> slices;
};

MIXLO_DEFINE_CLASS(QOMidiModelTurntable, Object) {
    for (const char* key : {"beatSlice1", "beatSlice2", "beatSlice3", "beatSlice4"})
        builder.property(
            key, [](QOMidiModelTurntable&) { return Value(); },
            [key](QOMidiModelTurntable& t, const Value& v) { t.slices.emplace_back(key, v.intValue()); });
}

class QOMidiModel : public Object {
    MIXLO_OBJECT(QOMidiModel)
public:
    Ref<QOMidiModelTurntable> deck1 = make<QOMidiModelTurntable>();
    static Ref<QOMidiModel>& shared() {
        static Ref<QOMidiModel> model;
        return model;
    }
};

MIXLO_DEFINE_CLASS(QOMidiModel, Object) {
    builder.classOperation("applicationMidiModel", [] { return Value(QOMidiModel::shared()); })
        .property("turntable1", [](QOMidiModel& m) { return Value(m.deck1); });
}

namespace {

constexpr float kDuration = 8.0f;
const Rect kBounds{0, 0, 300, 40};
using Slices = std::vector<std::pair<std::string, int>>;

class WaveformTouchTest : public BeatGridDeck<> {
protected:
    void SetUp() override {
        BeatGridDeck::SetUp();
        deck->song()->setDuration(kDuration);
        deck->song()->setDefaultSongEnd(kDuration);
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        QOMidiModel::shared() = make<QOMidiModel>();
        deck->setStartPosition(1.0f);
    }
    void TearDown() override { QOMidiModel::shared() = nullptr; }
    void removeGrid() { deck->song()->setBeats(Value()); }
    Ref<QOWaveformDataProvider> provider = make<QOWaveformDataProvider>(deck);
};

TEST_F(WaveformTouchTest, ATouchOnTheOverviewSeeksToItsPlaceAlongTheTrack) {
    // 20 of 300 units reach 0.53 s of the 8 s track.
    struct Case {
        const char* what;
        float x, cue;
        bool playing, sync;
        float position;
    } cases[] = {
        {"the middle, stopped", 150, 0, false, false, 4.0f},
        {"a cue within reach draws the touch", 150, 4.3f, false, false, 4.3f},
        {"one out of reach does not", 150, 4.6f, false, false, 4.0f},
        {"with sync on no cue draws it", 150, 4.3f, false, true, 4.0f},
        // Playing at 3.2 s, 0.7 s past its downbeat: the downbeat nearest to
        // 4 s (4.5 s) with the same offset.
        {"playing keeps the beat phase", 150, 0, true, false, 5.2f},
        {"left of the strip", -20, 0, false, false, 0.0f},
        {"right of the strip", 320, 0, false, false, kDuration},
    };
    for (const Case& c : cases) {
        deck->song()->setCuePoint(c.cue, 1);
        deck->setSyncMode(c.sync);
        deck->setIsPlaying(c.playing);
        position.seconds = 3.2f;
        deck->setStartPosition(1.0f);
        auto overview = make<QOWaveformOverview>(QOWaveformStatus{});
        overview->setDataProvider(provider);
        EXPECT_TRUE(overview->handleMouseDownEventOnPoint({c.x, 20}, kBounds));
        EXPECT_NEAR(deck->startPosition(), c.position, 1e-4) << c.what;
        EXPECT_TRUE(overview->handleMouseUpEventOnPoint({c.x, 20}, kBounds));
    }
}

TEST_F(WaveformTouchTest, DraggingOnTheOverviewFollowsTheFingerWithoutSnapping) {
    deck->song()->setCuePoint(4.3f, 1);
    auto overview = make<QOWaveformOverview>(QOWaveformStatus{});
    overview->setDataProvider(provider);
    overview->handleMouseDownEventOnPoint({30, 20}, kBounds);
    EXPECT_FLOAT_EQ(deck->startPosition(), 0.8f);
    overview->handleMouseMovedEventOnPoint({150, 20}, kBounds);
    EXPECT_FLOAT_EQ(deck->startPosition(), 4.0f);
    // A strip of no width moves nothing.
    EXPECT_TRUE(overview->handleMouseDownEventOnPoint({10, 20}, {0, 0, 0, 40}));
    EXPECT_FLOAT_EQ(deck->startPosition(), 4.0f);
}

TEST_F(WaveformTouchTest, TheTouchedQuarterHoldsItsBeatSliceUntilTheFingerLifts) {
    struct Case {
        float x;
        bool compressed;
        const char* slice;
    } cases[] = {
        {10, false, "beatSlice1"},  {80, false, "beatSlice2"}, {160, false, "beatSlice3"},
        {299, false, "beatSlice4"}, {100, true, "beatSlice3"},  // a compressed view is half as wide
    };
    for (const Case& c : cases) {
        auto detail = make<QOWaveformDetailGLOnly>(QOWaveformStatus{1, 0, false, false});
        detail->setDataProvider(provider);
        detail->setCompressView(c.compressed, false);
        QOMidiModel::shared()->deck1->slices.clear();
        EXPECT_TRUE(detail->handleMouseDownEventOnPoint({c.x, 20}, kBounds));
        // Moving into another quarter does not change the held slice.
        EXPECT_TRUE(detail->handleMouseMovedEventOnPoint({5, 20}, kBounds));
        EXPECT_TRUE(detail->handleMouseUpEventOnPoint({5, 20}, kBounds));
        EXPECT_EQ(QOMidiModel::shared()->deck1->slices, (Slices{{c.slice, 127}, {c.slice, 0}})) << c.x;
        EXPECT_FLOAT_EQ(deck->startPosition(), 1.0f);
    }
    // Beyond the four slices nothing is pressed.
    QOMidiModel::shared()->deck1->slices.clear();
    provider->bounceOnRegion(4, true);
    EXPECT_TRUE(QOMidiModel::shared()->deck1->slices.empty());
}

TEST_F(WaveformTouchTest, WithoutAGridATouchSeeksWithinTheBarFromTheTempo) {
    removeGrid();
    struct Case {
        float bpm, time, x, position;
    } cases[] = {
        {120, 5.3f, 150, 5.0f},  // the 2 s bar from 4 s: its middle
        {120, 5.3f, 0, 4.0f},
        {0, 5.3f, 75, 4.5f},    // no tempo: a 2 s bar
        {60, 5.3f, 150, 6.0f},  // 4 s bars
        {std::numeric_limits<float>::quiet_NaN(), 1.5f, 150, 1.0f},
    };
    for (const Case& c : cases) {
        deck->song()->setBpm(c.bpm);
        position.seconds = c.time;
        auto detail = make<QOWaveformDetailGLOnly>(QOWaveformStatus{1, 0, false, false});
        detail->setDataProvider(provider);
        detail->willDraw();
        detail->handleMouseDownEventOnPoint({c.x, 20}, kBounds);
        detail->handleMouseUpEventOnPoint({c.x, 20}, kBounds);
        EXPECT_FLOAT_EQ(deck->startPosition(), c.position) << c.bpm << " " << c.x;
        EXPECT_TRUE(QOMidiModel::shared()->deck1->slices.empty());
    }
}

TEST_F(WaveformTouchTest, AStripBetweenOverviewAndDetailTakesNoTouch) {
    auto strip = make<QOWaveformsZoomingController>(QOWaveformStatus{});
    strip->setDataProvider(provider);
    strip->setZoomFactor(0.5f);
    EXPECT_FALSE(strip->handleMouseDownEventOnPoint({150, 20}, kBounds));
    EXPECT_FALSE(strip->handleMouseUpEventOnPoint({150, 20}, kBounds));
    EXPECT_FLOAT_EQ(deck->startPosition(), 1.0f);
    EXPECT_TRUE(QOMidiModel::shared()->deck1->slices.empty());
    // At the overview it seeks; at the detail it holds a slice.
    strip->setZoomFactor(0);
    EXPECT_TRUE(strip->handleMouseDownEventOnPoint({150, 20}, kBounds));
    EXPECT_FLOAT_EQ(deck->startPosition(), 4.0f);
    strip->setZoomFactor(1);
    EXPECT_TRUE(strip->handleMouseDownEventOnPoint({150, 20}, kBounds));
    EXPECT_TRUE(strip->handleMouseUpEventOnPoint({150, 20}, kBounds));
    EXPECT_EQ(QOMidiModel::shared()->deck1->slices, (Slices{{"beatSlice3", 127}, {"beatSlice3", 0}}));
}

TEST_F(WaveformTouchTest, ADamagedGridNeverSendsTheDeckToANaNPosition) {
    Array beats;
    for (int i = 0; i < 16; ++i) beats.push_back(Value(i == 5 ? std::numeric_limits<double>::quiet_NaN() : 0.5 * i));
    deck->song()->setBeats(Value(beats));
    deck->setIsPlaying(true);
    position.seconds = 2.6f;
    for (float t : {0.0f, 2.4f, 4.0f, kDuration}) {
        const float p = QOWaveformDataProvider::beatSynchronizedPositionForTurntable(*deck, t);
        EXPECT_TRUE(p >= 0 && p <= kDuration) << t;
    }
}

}  // namespace
// The provider keeps the normalised grid between frames: every change of the
// song's grid is seen at the next call.
TEST_F(WaveformTouchTest, TheKeptGridFollowsEveryChangeOfTheSongsGrid) {
    auto expectSongsGrid = [&](const char* what) {
        std::vector<double> expected;
        if (const Value grid = deck->song()->normalizedBeats(); grid.kind() == Value::Kind::Array)
            for (const Value& v : grid.arrayValue()) expected.push_back(v.doubleValue());
        EXPECT_EQ(provider->beats(), expected) << what;
        EXPECT_EQ(provider->firstDownBeatIndex(), deck->song()->normalizedFirstDownBeatIndex()) << what;
    };
    expectSongsGrid("at first");
    ASSERT_FALSE(provider->beats().empty());
    Array faster;
    for (int i = 0; i < 24; ++i) faster.push_back(Value(0.25 * i));
    deck->song()->setBeats(Value(faster));
    expectSongsGrid("new beats");
    deck->song()->setFirstDownBeatIndex(3);
    expectSongsGrid("another first downbeat");
    deck->song()->setManualFirstDownBeatIndex(2);
    expectSongsGrid("a first downbeat set by hand");
    deck->song()->setTimeSignatureIndex(3);
    expectSongsGrid("three beats to the bar");
    removeGrid();
    expectSongsGrid("no grid");
    EXPECT_TRUE(provider->beats().empty());
}

}  // namespace mixlo::test
