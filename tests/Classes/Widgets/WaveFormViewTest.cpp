// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's waveform host view driven tick by tick: the renderer of its type
// made on the first tick with the status set before it, an unknown type
// refused on every tick, and the overview repainted while the analysis grows
// only as often as it polls, once more when the result is final, and after
// a new song's loading state.
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Waveforms/QOWaveformDetailWithSliceModeGLOnlyController.h"
#include "Classes/Waveforms/QOWaveformOverview.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/LogCapture.h"
#include "tests/support/ModelTestRig.h"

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
    QOWaveformOverview& overview() { return dynamic_cast<QOWaveformOverview&>(*view_->waveformController()); }

    Ref<Window> window_;
    Ref<MXWaveFormView> view_;
    Ref<Song> song_;
    Ref<SongProcessor> holder_;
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

TEST_F(WaveFormViewTest, WithoutADeckNothingIsMadeOrPainted) {
    view_->setType(MXWaveFormView::kOverviewType, 3);
    tick();
    EXPECT_EQ(view_->waveformController(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
