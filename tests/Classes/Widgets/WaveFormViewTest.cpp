// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's waveform host view driven tick by tick: the renderer of its type
// made on the first tick with the status set before it, an unknown type
// refused on every tick, and the overview repainted while the analysis grows
// only as often as it polls, once more when the result is final, and after
// a new song's loading state; the strip's overview overlays in the frame;
// the large waveform's marker and width under the tools' setters, its
// slice mode's bar and lit quarter, the slip view; one finger followed at a
// time.
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Waveforms/QOWaveformDetailWithSliceModeGLOnlyController.h"
#include "Classes/Waveforms/QOWaveformOverview.h"
#include "Classes/Widgets/MXWaveFormVerticalView.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

class WaveFormViewTest : public UiTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
        setScreenScale(1);
        resetModel();
        window_ = makeWindow({240, 60}, 1);
        view_ = make<MXWaveFormView>(Rect{20, 10, 200, 40});
        view_->awakeFromNib();  // as an interface file makes it: it draws
        window_->addSubview(Ref<View>(view_));
        song_ = MXModel::sharedMXModel().turntableNumber(1)->song();
        song_->setDuration(10);
        holder_ = make<SongProcessor>();
        song_->processors()->setObject(Value(holder_), "waveInfo");
    }
    void TearDown() override {
        MXModel::sharedMXModel().turntableNumber(1)->setAudioTimeDelegate(nullptr);
        view_ = nullptr;
        window_ = nullptr;
        QOWaveformThreaded::waitForPaintings();
        RunLoop::main().runOnce();
        UiTest::TearDown();
    }
    // A partial result with `present` of 100 samples, as a new dictionary each time.
    static Value partial(int present) {
        return Value(Dictionary{{"lowRateWaveSamples", Value(PackedArrayFloats(present))},
                                {"lowRateTotalNumSamples", Value(std::int64_t(100))},
                                {"lowRateWaveSamplesAreNormalized", Value(false)},
                                {"lowRateWavePeak", Value(1.0f)}});
    }
    static Data PackedArrayFloats(int n) {
        Data bytes;
        for (int i = 0; i < n; ++i) bytes.insert(bytes.end(), {0x3f, 0x00, 0x00, 0x00});  // 0.5
        return bytes;
    }
    // One tick of the host, the paintings it started finished and their results delivered.
    void tick() {
        view_->willDraw();
        view_->updateDrawing();
        QOWaveformThreaded::waitForPaintings();
        RunLoop::main().runOnce();
    }
    // A 10 s song's final detail data, every entry `high` over `low` (bytes,
    // 128 the middle), in one colour.
    void loadFlatWave(std::uint8_t high, std::uint8_t low) {
        holder_->setProcessedAnalyzeInfo(
            Value(Dictionary{{"normalRateWaveSamplesMax", Value(Data(1000, high))},
                             {"normalRateWaveSamplesMin", Value(Data(1000, low))},
                             {"normalRateTotalNumSamplesMaxMin", Value(std::int64_t(1000))},
                             {"normalRateWaveFinalSampleRate", Value(100.0)},
                             {"normalRateWaveSamplesAreNormalized", Value(true)}}));
        auto colors = make<SongProcessor>();
        colors->setProcessedAnalyzeInfo(Value(Dictionary{{"normalRateWaveSamplesColors", Value(Data(200, 0xff))},
                                                         {"normalRateTotalNumSamplesColors", Value(std::int64_t(100))},
                                                         {"normalRateSampleRate", Value(10.0)}}));
        song_->processors()->setObject(Value(colors), "waveColorsInfo");
    }
    // The red marker's middle along the view's top row, in window pixels.
    static double markerX(const Png& png) {
        double sum = 0;
        int n = 0;
        for (int x = 20; x < 220; ++x) {
            const auto p = png.at(x, 12);
            if (p[0] > 150 && p[1] < 80 && p[2] < 80) sum += x, ++n;
        }
        return n > 0 ? sum / n : -1.0;
    }
    // A loud flat wave with beats every 0.5 s and bars of four from 0.5 s,
    // shown in slice mode, the heard time taken from `heard_`.
    void useSliceModeOverBarsFromHalfASecond() {
        MXModel::sharedMXModel().turntableNumber(1)->setAudioTimeDelegate(&heard_);
        loadFlatWave(255, 0);
        Array beats;
        for (int i = 0; i < 20; ++i) beats.push_back(Value(0.5 * i));
        song_->setBeats(Value(beats));
        song_->setFirstDownBeatIndex(1);
        view_->setWaveformDetailMode(1);
        view_->setType(MXWaveFormView::kSliceModeType, 1);
    }
    QOWaveformOverview& overview() { return dynamic_cast<QOWaveformOverview&>(*view_->waveformController()); }

    Ref<Window> window_;
    Ref<MXWaveFormView> view_;
    Ref<Song> song_;
    Ref<SongProcessor> holder_;
    TempFolder folder_;
    struct HeardTime : TurntableAudioTimeDelegate {
        float seconds = 0;
        float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
    } heard_;
};

TEST_F(WaveFormViewTest, AnUnknownTypeIsRefusedOnEveryTick) {
    view_->setType(7, 1);
    LogCapture log;
    tick();
    tick();
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(), "ERROR:UNDEFINED WAVEFORM TYPE ON INIT"), 2);
    EXPECT_EQ(view_->waveformController(), nullptr);
}

TEST_F(WaveFormViewTest, StatusSetBeforeTheFirstTickReachesTheRendererMadeThen) {
    view_->setWaveformDetailMode(1);
    view_->setType(MXWaveFormView::kSliceModeType, 1);
    EXPECT_EQ(view_->waveformController(), nullptr) << "nothing before the tick";
    tick();
    auto& large = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*view_->waveformController());
    EXPECT_TRUE(large.shouldGetTouchEvents()) << "slice mode";
    EXPECT_FALSE(view_->isDetailShown()) << "slice mode takes its own touches";
    view_->setWaveformDetailMode(0);
    EXPECT_TRUE(view_->isDetailShown());
}

TEST_F(WaveFormViewTest, TheOverviewRepaintsAGrowingResultOnlyAsOftenAsItPolls) {
    holder_->setIsProcessing(true);
    holder_->setTemporaryProcessedAnalyzeInfo(partial(10));
    view_->setType(MXWaveFormView::kOverviewType, 1);
    tick();
    ASSERT_EQ(overview().paintingCount(), 1);
    // New data on every tick: the picture is incomplete, so it is repainted,
    // but only when the data is polled (every 21st frame).
    for (int frame = 0; frame < 42; ++frame) {
        holder_->setTemporaryProcessedAnalyzeInfo(partial(10 + frame));
        tick();
    }
    EXPECT_GE(overview().paintingCount(), 2);
    EXPECT_LE(overview().paintingCount(), 3);
    // The final result: one more painting, then none while nothing changes.
    holder_->setIsProcessing(false);
    holder_->setProcessedAnalyzeInfo(Value(Dictionary{{"lowRateWaveSamples", Value(Data(100, 128))},
                                                      {"lowRateTotalNumSamples", Value(std::int64_t(100))},
                                                      {"lowRateWaveSamplesAreNormalized", Value(true)}}));
    const int before = overview().paintingCount();
    for (int frame = 0; frame < 22; ++frame) tick();
    EXPECT_EQ(overview().paintingCount(), before + 1);
    for (int frame = 0; frame < 42; ++frame) tick();
    EXPECT_EQ(overview().paintingCount(), before + 1);
    // A change of the deck's loading state throws the picture away and paints it again.
    view_->setAboutToLoadNewSong(false);
    tick();
    EXPECT_EQ(overview().paintingCount(), before + 2);
}

// The strip's overview (70 % of its height, centred) with its overlays,
// read from the drawn frame: a cue mark 2 x 4 in cue 1's colour touching the
// top of the 1.2x overlay band at its time, the set loop over its span and
// the dragged needle's red mark at its place.
TEST_F(WaveFormViewTest, TheStripsOverviewShowsCueLoopAndNeedleMarks) {
    holder_->setProcessedAnalyzeInfo(Value(Dictionary{{"lowRateWaveSamples", Value(Data(100, 60))},
                                                      {"lowRateTotalNumSamples", Value(std::int64_t(100))},
                                                      {"lowRateWaveSamplesAreNormalized", Value(true)}}));
    song_->setCuePoint(5.0f, 1);
    song_->setLoopStart(7.0f);
    song_->setLoopEnd(9.0f);
    song_->setLooping(true);
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(1);
    deck->setIsNeedleDragged(true);
    deck->setNeedlePosition(2.5f);
    view_->setType(MXWaveFormView::kZoomingType, 1);
    for (int i = 0; i < 3; ++i) tick();
    auto png = renderPng(*window_, folder_);
    // The overview is (0, 6, 200, 28) in the view's pixels, y up; its overlay
    // band (0, 3.2, 200, 33.6): window rows 13 ... 46 of the view at y 10.
    const auto cue = png->at(20 + 100, 10 + 40 - 35);
    EXPECT_NEAR(cue[0], 255, 4);
    EXPECT_NEAR(cue[1], 98, 6);
    EXPECT_NEAR(cue[2], 77, 6);
    const auto beside = png->at(20 + 104, 10 + 40 - 35);
    EXPECT_GT(std::abs(beside[1] - cue[1]) + std::abs(beside[2] - cue[2]), 40) << "only 2 wide";
    const auto inLoop = png->at(20 + 160, 10 + 40 - 35), outside = png->at(20 + 130, 10 + 40 - 35);
    EXPECT_GT(inLoop[2] - inLoop[0], 20) << "the loop's blue-grey over its span";
    EXPECT_LT(std::abs(outside[2] - outside[0]), 4) << "and not beside it";
    // The needle's place (the deck keeps it in step with the record's angle).
    const int needleX = 20 + int(std::lround(200 * deck->needlePosition() / 10));
    const auto needle = png->at(needleX, 10 + 20), pastNeedle = png->at(needleX + 4, 10 + 20);
    EXPECT_GT(needle[0] - needle[1], 40) << "the needle's red";
    EXPECT_LT(pastNeedle[0] - pastNeedle[1], 10) << "4 wide";
}

// Turned a quarter, the strip's time runs down the view from its top: the
// needle's mark lies across the view at the row of its place.
TEST_F(WaveFormViewTest, TheVerticalViewRunsTheTrackDownItsLongSide) {
    holder_->setProcessedAnalyzeInfo(Value(Dictionary{{"lowRateWaveSamples", Value(Data(100, 60))},
                                                      {"lowRateTotalNumSamples", Value(std::int64_t(100))},
                                                      {"lowRateWaveSamplesAreNormalized", Value(true)}}));
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(1);
    deck->setIsNeedleDragged(true);
    deck->setNeedlePosition(2.5f);
    view_->removeFromSuperview();
    window_ = makeWindow({80, 220}, 1);
    view_ = make<MXWaveFormVerticalView>(Rect{20, 10, 40, 200});
    view_->awakeFromNib();
    window_->addSubview(Ref<View>(view_));
    view_->setType(MXWaveFormView::kOverviewType, 1);
    for (int i = 0; i < 3; ++i) tick();
    auto png = renderPng(*window_, folder_);
    const int row = 10 + int(std::lround(200 * deck->needlePosition() / 10));
    auto redAt = [&](int x, int y) {
        const auto p = png->at(x, y);
        return p[0] - p[1] > 40;
    };
    EXPECT_TRUE(redAt(20 + 20, row)) << "across the middle at its row";
    EXPECT_TRUE(redAt(20 + 5, row)) << "and across the width";
    EXPECT_FALSE(redAt(20 + 20, row + 4));
    EXPECT_FALSE(redAt(20 + 20, 10 + 200 - (row - 10))) << "not mirrored";
    EXPECT_EQ(view_->normalizedBounds(), Rect(0, 0, 200, 40));
}

// The tools' setters move a scrolling view's red marker from the middle to
// a quarter of its width over six frames, by 1 + k/6 in frame k.
TEST_F(WaveFormViewTest, TheToolsMoveTheMarkerToAQuarterOverSixFrames) {
    loadFlatWave(128, 128);  // silence: only the centre line under the marker
    MXModel::sharedMXModel().turntableNumber(1)->setStartPosition(5.0f);
    view_->setType(MXWaveFormView::kSliceModeType, 1);
    tick();
    auto& large = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*view_->waveformController());
    EXPECT_NEAR(markerX(*renderPng(*window_, folder_)), 20 + 100, 1.5);
    large.mainWaveform().setAdjustMarker(true, true);
    for (int k = 1; k <= 7; ++k) {
        tick();
        EXPECT_NEAR(markerX(*renderPng(*window_, folder_)), 20 + 100 / (1 + std::min(k, 6) / 6.0), 1.5)
            << "frame " << k;
    }
}

// In slice mode the view shows the bar around the heard time, the marker at
// the time's place in it; the tools compress the view to half its width.
TEST_F(WaveFormViewTest, TheSliceViewShowsTheBarAroundTheHeardTime) {
    useSliceModeOverBarsFromHalfASecond();
    struct Case {
        float heard, marker;  // marker as a fraction of the bar
    };
    const Case cases[] = {
        {3.0f, 0.25f},  // the bar 2.5 ... 4.5 s
        {0.0f, 0.75f},  // before the first downbeat: the bar that ends there, as long as the first
        {9.9f, 0.70f},  // past the last downbeat (8.5 s): as long as the bar before it
    };
    for (const Case& c : cases) {
        heard_.seconds = c.heard;
        tick();
        EXPECT_NEAR(markerX(*renderPng(*window_, folder_)), 20 + 200 * c.marker, 1.5) << "heard at " << c.heard;
    }
    heard_.seconds = 3.0f;
    auto& large = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*view_->waveformController());
    large.mainWaveform().setCompressView(true, false);
    tick();
    EXPECT_NEAR(markerX(*renderPng(*window_, folder_)), 20 + 100 * 0.25, 1.5) << "half the width";
}

// The waveform under the marker's quarter of the bar is drawn five times as
// bright as the rest. That quarter also lies under the active slice's grey
// veil, 0.6 alpha faded to 0.3 of it at the quarter's middle, and the dim
// quarters let the view's mid-grey ground through (the mask itself is
// opaque): both are taken out of the probes to compare the waveform's own
// light.
TEST_F(WaveFormViewTest, TheQuarterUnderTheMarkerIsFiveTimesAsBright) {
    useSliceModeOverBarsFromHalfASecond();
    heard_.seconds = 3.0f;  // a quarter into the bar 2.5 ... 4.5 s: the second quarter is lit
    tick();
    auto png = renderPng(*window_, folder_);
    const int mid = 10 + 20;
    const double veil = 0.6 * 0.3, ground = 127.5;
    const auto lit = png->at(20 + 75, mid);
    ASSERT_GT(lit[1], 200) << "the lit quarter's green";
    for (int x : {20 + 25, 20 + 125, 20 + 175}) {
        const auto dim = png->at(x, mid);
        for (int k = 0; k < 3; ++k) {
            const double litBody = (lit[k] - veil * 0.7 * 255) / (1 - veil), dimBody = dim[k] - 0.8 * ground;
            EXPECT_NEAR(litBody, 5.0 * dimBody, 8) << "channel " << k << " against x " << x;
        }
    }
}

// While the deck slips, the large waveform shows where the slip will return
// (2 s, red) at full height under a dark veil, and the live waveform (7 s,
// violet) in a band inset 100 pixels from the top and the bottom; back at
// full height once the slip ends.
TEST_F(WaveFormViewTest, ASlippingDeckShowsItsReturnUnderAVeilAndTheLiveWaveformInABand) {
    view_->removeFromSuperview();
    window_ = makeWindow({240, 300}, 1);
    view_ = make<MXWaveFormView>(Rect{20, 20, 200, 260});
    view_->awakeFromNib();
    window_->addSubview(Ref<View>(view_));
    loadFlatWave(255, 0);
    Data colors;  // 10 a second: red for the first 5 s, then blue (RGB565, low byte first)
    for (int i = 0; i < 100; ++i)
        colors.insert(colors.end(), i < 50 ? std::initializer_list<std::uint8_t>{0x00, 0xf8}
                                           : std::initializer_list<std::uint8_t>{0x1f, 0x00});
    auto colorsHolder = make<SongProcessor>();
    colorsHolder->setProcessedAnalyzeInfo(
        Value(Dictionary{{"normalRateWaveSamplesColors", Value(colors)},
                         {"normalRateTotalNumSamplesColors", Value(std::int64_t(100))},
                         {"normalRateSampleRate", Value(10.0)}}));
    song_->processors()->setObject(Value(colorsHolder), "waveColorsInfo");
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(1);
    deck->setAudioTimeDelegate(&heard_);
    heard_.seconds = 7.0f;
    deck->setCurrentSlipModeTime(2.0f);
    deck->setIsSlipping(true);
    view_->setType(MXWaveFormView::kSliceModeType, 1);
    tick();
    tick();
    auto png = renderPng(*window_, folder_);
    const int x = 20 + 60, top = 20;  // a column off the marker
    auto red = [](const auto& p) { return p[0] > p[2] + 20 && p[1] < 60; };
    auto violet = [](const auto& p) { return p[2] > p[0] + 40; };
    // Above every waveform: the view's mid-grey ground under the veil (38, 37, 46) at 0.4.
    EXPECT_THAT(png->rgb(x, top + 20), ColorNear(std::array<int, 3>{92, 91, 95}, 4)) << "the veil";
    EXPECT_TRUE(red(png->at(x, top + 90))) << "the slip's return above the band";
    EXPECT_TRUE(violet(png->at(x, top + 130))) << "the live waveform in the band";
    EXPECT_FALSE(violet(png->at(x, top + 90))) << "and only there";

    deck->setIsSlipping(false);
    tick();
    png = renderPng(*window_, folder_);
    EXPECT_THAT(png->rgb(x, top + 20), ColorNear(std::array<int, 3>{128, 128, 128}, 2)) << "no veil";
    EXPECT_TRUE(violet(png->at(x, top + 90))) << "the live waveform at full height again";
}

// The view follows one finger: when it takes more than one (the window
// gives a busy view no second finger otherwise), a second one ends the first
// (a mouse-up where it last was) and is followed instead; the first one's
// later moves and lift do nothing.
// Each slice-mode renderer holds a mask texture in the view's context; one
// replaced by a new one must not leave it behind.
TEST_F(WaveFormViewTest, RenderersReplacedInTheLiveViewFreeTheirTextures) {
    useSliceModeOverBarsFromHalfASecond();
    heard_.seconds = 3.0f;
    auto liveTextures = [&] {
        view_->context()->makeCurrent();
        int live = 0;
        for (GLuint name = 1; name < 1024; ++name) live += glIsTexture(name) == GL_TRUE;
        return live;
    };
    std::vector<int> live;
    for (int round = 0; round < 3; ++round) {
        tick();
        renderPng(*window_, folder_);
        live.push_back(liveTextures());
        view_->initWaveformController();
    }
    EXPECT_EQ(live[1], live[0]);
    EXPECT_EQ(live[2], live[0]);

    // Replaced while another view's context is current: freed in its own,
    // and the other one is current again afterwards.
    tick();
    renderPng(*window_, folder_);
    Ref<GLContext> other = GLContext::create();
    ASSERT_TRUE(other && other->makeCurrent());
    view_->initWaveformController();
    EXPECT_EQ(GLContext::current(), other);
    EXPECT_EQ(liveTextures(), live[0] - 1);
}

TEST_F(WaveFormViewTest, ASecondFingerEndsTheFirstTouchAndIsFollowedInstead) {
    song_->setDefaultSongEnd(10);
    view_->setMultipleTouchEnabled(true);
    view_->setType(MXWaveFormView::kOverviewType, 1);
    tick();
    ASSERT_NE(view_->waveformController(), nullptr);
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(1);
    // The strip's 200 points span the 10 s track from x = 20: 20 points a second.
    window_->dispatchTouch(1, TouchPhase::Began, {20 + 40, 30});
    EXPECT_NEAR(deck->startPosition(), 2.0, 1e-3);
    window_->dispatchTouch(1, TouchPhase::Moved, {20 + 60, 30});
    EXPECT_NEAR(deck->startPosition(), 3.0, 1e-3);
    window_->dispatchTouch(2, TouchPhase::Began, {20 + 160, 30});
    EXPECT_NEAR(deck->startPosition(), 8.0, 1e-3) << "the second finger seeks";
    window_->dispatchTouch(1, TouchPhase::Moved, {20 + 100, 30});
    window_->dispatchTouch(1, TouchPhase::Ended, {20 + 100, 30});
    EXPECT_NEAR(deck->startPosition(), 8.0, 1e-3) << "the first finger no longer moves the deck";
    window_->dispatchTouch(2, TouchPhase::Moved, {20 + 120, 30});
    EXPECT_NEAR(deck->startPosition(), 6.0, 1e-3);
    window_->dispatchTouch(2, TouchPhase::Ended, {20 + 120, 30});
}

TEST_F(WaveFormViewTest, WithoutADeckNothingIsMadeOrPainted) {
    view_->setType(MXWaveFormView::kOverviewType, 3);
    tick();
    EXPECT_EQ(view_->waveformController(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
