// SPDX-License-Identifier: GPL-3.0-or-later
// The painted scrolling detail in a GL view, frame by frame: the picture is
// painted on the background queue, then slid under the centre marker as the
// deck plays, and painted again only once the play position drifts too far.
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Waveforms/QOWaveformDetail.h"
#include "External/QOGLKit/GLSpriteView.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// A GL view that draws one painted detail, as a waveform host does.
class DetailHost : public GLSpriteView {
public:
    explicit DetailHost(const Rect& frame) : GLSpriteView(frame) {}
    Ref<QOWaveformDetail> detail = make<QOWaveformDetail>(QOWaveformStatus{});
    void updateVariables() override { setNeedsRedraw(true); }
    bool usePerspectiveProjection() const override { return true; }
    void drawViewForTime(double) override {
        glMatrixMode(GL_MODELVIEW);
        detail->drawInRect(glWorldBounds(), 1.0f, contentScaleFactor() >= 2, getEyeX());
    }
};

class QOWaveformDetailFrameTest : public UiTest {
protected:
    struct AudioTime : TurntableAudioTimeDelegate {
        float seconds = 0;
        float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
    };
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
        deck_->setAudioTimeDelegate(&time_);
        deck_->song()->setDuration(60);
        // 100 entries a second, silent but for a loud tenth of a second at 21 s.
        Data maxima(6000, 128), minima(6000, 127);
        for (int i = 2100; i < 2110; ++i) maxima[std::size_t(i)] = 255, minima[std::size_t(i)] = 0;
        auto holder = make<SongProcessor>();
        holder->setProcessedAnalyzeInfo(Value(Dictionary{{"normalRateWaveSamplesMax", Value(maxima)},
                                                         {"normalRateWaveSamplesMin", Value(minima)},
                                                         {"normalRateTotalNumSamplesMaxMin", Value(std::int64_t(6000))},
                                                         {"normalRateWaveSamplesAreNormalized", Value(true)}}));
        deck_->song()->processors()->setObject(Value(holder), "waveInfo");
        window_ = makeWindow({640, 120}, 1);
        host_ = make<DetailHost>(Rect{20, 10, 600, 100});
        host_->awakeFromNib();
        window_->addSubview(Ref<View>(host_));
        host_->detail->setDataProvider(make<QOWaveformDataProvider>(deck_));
    }
    void TearDown() override {
        host_ = nullptr;
        window_ = nullptr;
        QOWaveformThreaded::waitForPaintings();
        RunLoop::main().runOnce();
        UiTest::TearDown();
    }
    // The first `present` of 6000 entries, 100 a second, silent but for a
    // loud tenth of a second at 21 s; a new dictionary each time.
    static Value samples(int present) {
        Data maxima(6000, 128), minima(6000, 127);
        for (int i = 2100; i < 2110; ++i) maxima[std::size_t(i)] = 255, minima[std::size_t(i)] = 0;
        maxima.resize(std::size_t(present));
        minima.resize(std::size_t(present));
        return Value(Dictionary{{"normalRateWaveSamplesMax", Value(maxima)},
                                {"normalRateWaveSamplesMin", Value(minima)},
                                {"normalRateTotalNumSamplesMaxMin", Value(std::int64_t(6000))},
                                {"normalRateWaveSamplesAreNormalized", Value(true)}});
    }
    // One tick at deck time t, with any painting it starts finished and delivered.
    void tickAt(float t) {
        time_.seconds = t;
        host_->updateDrawing();
        QOWaveformThreaded::waitForPaintings();
        RunLoop::main().runOnce();
    }
    // The window column where the loud tenth of a second starts: its first
    // bright column near the view's top edge.
    int loudColumn() {
        auto png = renderPng(*window_, folder_);
        int best = -1, bestLevel = 0;
        for (int x = 20; x < 620; ++x) {
            const auto c = png->at(x, 14);
            if (c[0] + c[1] + c[2] > bestLevel + 30 && c[0] > 200 && c[1] > 200)
                best = x, bestLevel = c[0] + c[1] + c[2];
        }
        return best;
    }

    Ref<Turntable> deck_ = make<Turntable>(1);
    Ref<SongProcessor> holder_ = make<SongProcessor>();
    AudioTime time_;
    Ref<Window> window_;
    Ref<DetailHost> host_;
    TempFolder folder_;
};

TEST_F(QOWaveformDetailFrameTest, ThePictureSlidesUnderTheCentreMarkerAndIsRepaintedOnlyWhenFarOff) {
    deck_->song()->setCuePoint(20.5f, 1);
    tickAt(20.0f);
    tickAt(20.0f);
    EXPECT_EQ(host_->detail->newCacheSizeForCurrentDrawingRect(), Size(1320, 100));
    EXPECT_NEAR(host_->detail->secondsToShow(), 1320.0 / 180 - 4, 1e-3);
    // 180 pixels a second: the loud part 1 s after the play position.
    EXPECT_NEAR(loudColumn(), 20 + 300 + 180, 3);
    auto png = renderPng(*window_, folder_);
    const auto marker = png->at(20 + 300, 60);
    EXPECT_GT(marker[0], 200);
    EXPECT_LT(marker[1], 40) << "the red marker in the centre";
    // The first cue's mark against the top edge, 0.5 s on.
    const auto cue = png->at(20 + 390, 10 + 4);
    EXPECT_GT(cue[0], 200);
    EXPECT_NEAR(cue[1], 98, 30);
    EXPECT_EQ(host_->detail->paintingCount(), 1);

    tickAt(20.5f);  // half a second on: the same picture, moved
    EXPECT_EQ(host_->detail->paintingCount(), 1);
    EXPECT_NEAR(loudColumn(), 20 + 300 + 90, 3);

    tickAt(21.2f);  // more than a second from the picture's centre: painted again
    tickAt(21.2f);
    EXPECT_EQ(host_->detail->paintingCount(), 2);
    EXPECT_NEAR(loudColumn(), 20 + 300 - 36, 3);
}

// While the analysis still adds to its result, a picture it did not cover is
// painted again, but only as often as new data is polled (every 6th frame);
// the final result brings one more painting, then none while nothing changes.
TEST_F(QOWaveformDetailFrameTest, AGrowingResultIsRepaintedOnlyAsOftenAsItIsPolled) {
    holder_ = make<SongProcessor>();
    holder_->setIsProcessing(true);
    holder_->setTemporaryProcessedAnalyzeInfo(samples(1800));
    deck_->song()->processors()->setObject(Value(holder_), "waveInfo");
    tickAt(20.0f);
    ASSERT_EQ(host_->detail->paintingCount(), 1);
    for (int frame = 0; frame < 36; ++frame) {
        holder_->setTemporaryProcessedAnalyzeInfo(samples(1800 + frame));
        tickAt(20.0f);
    }
    EXPECT_GE(host_->detail->paintingCount(), 6);
    EXPECT_LE(host_->detail->paintingCount(), 8);
    holder_->setIsProcessing(false);
    holder_->setProcessedAnalyzeInfo(samples(6000));
    const int before = host_->detail->paintingCount();
    for (int frame = 0; frame < 7; ++frame) tickAt(20.0f);
    EXPECT_EQ(host_->detail->paintingCount(), before + 1);
    for (int frame = 0; frame < 30; ++frame) tickAt(20.0f);
    EXPECT_EQ(host_->detail->paintingCount(), before + 1);
    EXPECT_NEAR(loudColumn(), 20 + 300 + 180, 3) << "the final picture shows what the partial one lacked";
}

TEST_F(QOWaveformDetailFrameTest, AResultForARendererAlreadyGoneIsDropped) {
    time_.seconds = 20.0f;
    host_->updateDrawing();
    ASSERT_TRUE(host_->detail->isDrawingConcurrently());
    WeakRef<QOWaveformDetail> weak(host_->detail.get());
    host_->detail = nullptr;  // while its painting may still run: the painting does not keep it
    EXPECT_FALSE(weak.lock());
    QOWaveformThreaded::waitForPaintings();
    RunLoop::main().runOnce();  // its result finds no renderer
}

}  // namespace
}  // namespace mixlo::test
