// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen's waveform strips over the whole engine and the real
// analysis of the loaded track: each section of a three-tone file shows the
// colour of its band, the play-position marker stands where the deck is and
// moves with it, and a hand on the record zooms the strip into the detail
// and back, read from the drawn frame.
#include <cmath>
#include <numbers>

#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/ColorConversion.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Waveforms/QOWaveformDetailWithSliceModeGLOnlyController.h"
#include "Classes/Waveforms/QOWaveformThreaded.h"
#include "Classes/Waveforms/QOWaveformsZoomingController.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/DeckScreens/EndToEnd/ShownLandscape.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

constexpr double kSection = 4.0;
constexpr double kTones[] = {60.0, 1000.0, 8000.0};

class WaveformStripTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        setScreenScale(1);
        const std::string path = folder_ / "track.wav";
        writeTrack(path);
        analysis_ = make<MXProcessingTurntableController>(model.turntable1());
        load(1, path);
        Ref<QOAudioProcessor> processor = analysis_->processor();
        ASSERT_TRUE(processor);
        for (int second = 0; second < 60 && !processor->isFinished(); ++second)
            run(0.5, [](double) { RunLoop::main().runOnce(); });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return analysed(); }, 60.0));
        window_ = makeWindow({1024, 768}, 1);
        screen_ = showLandscape(*window_);
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        screen_ = nullptr;
        window_ = nullptr;
        QOWaveformThreaded::waitForPaintings();
        if (analysis_) analysis_->shutdown();
        RenderedEngine::TearDown();
    }
    // Three sections of 4 s: 60 Hz, 1 kHz and 8 kHz.
    virtual void writeTrack(const std::string& path) {
        writeFile(path, 3 * kSection, [](std::int64_t i, float* frame) {
            const double t = double(i) / kRate;
            const double f = kTones[std::min(int(t / kSection), 2)];
            frame[0] = frame[1] = 0.5f * float(std::sin(2 * std::numbers::pi * f * t));
        });
    }
    // The results the test reads have reached the song (on the main loop, after the analysis ends).
    virtual bool analysed() const { return finalWaveforms(); }
    bool finalWaveforms() const {
        for (const char* key : {"waveInfo", "waveColorsInfo"}) {
            auto holder = model.turntable1()->song()->processors()->objectForKey(key).objectAs<SongProcessor>();
            if (!holder || holder->isProcessing() || holder->processedAnalyzeInfo().isNil()) return false;
        }
        return true;
    }
    // Screen refreshes until the strips' pictures have come back from their paintings.
    std::unique_ptr<Png> drawn() {
        for (int i = 0; i < 8; ++i) {
            screen_->displayLinkCallback(nullptr);
            QOWaveformThreaded::waitForPaintings();
            RunLoop::main().runOnce();
        }
        return renderPng(*window_, folder_);
    }
    Rect stripRect() const {
        MXWaveFormView& strip = *screen_->turntable1WaveForm();
        return strip.convertRect(strip.bounds(), nullptr);
    }
    // The mean column of a marker's red across the strip's middle row (-1
    // for none): the overview's pure red, or the detail's (220, 16, 20).
    double markerColumn(const Png& png, bool detail = false) const {
        const Rect r = stripRect();
        const int y = int(r.origin.y + r.size.height / 2);
        double sum = 0;
        int n = 0;
        for (int x = int(r.origin.x); x < int(r.maxX()); ++x) {
            auto p = png.at(x, y);
            const bool red = detail ? std::abs(p[0] - 220) <= 6 && std::abs(p[1] - 16) <= 6 && std::abs(p[2] - 20) <= 6
                                    : p[0] > 200 && p[1] < 20 && p[2] < 20;
            if (red) sum += x, ++n;
        }
        return n ? sum / n : -1;
    }
    // Refreshes at 60 Hz over `seconds` of rendered time.
    void refreshFor(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 60);
            screen_->displayLinkCallback(nullptr);
            screen_->displayLinkCallback(nullptr);
        }
    }
    QOWaveformsZoomingController& strip1() const {
        return dynamic_cast<QOWaveformsZoomingController&>(*screen_->turntable1WaveForm()->waveformController());
    }
    Point onRecord() const {
        MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
        const Point c = record.convertPoint(record.vinylCenter(), nullptr);
        return {c.x - 60, c.y};
    }

    TempFolder folder_;
    Ref<MXProcessingTurntableController> analysis_;
    Ref<Window> window_;
    Ref<MXTLandscapeViewController> screen_;
};

TEST_F(WaveformStripTest, EachSectionShowsTheColourOfItsBand) {
    auto png = drawn();
    ASSERT_TRUE(png->ok());
    const Rect r = stripRect();
    const int y = int(r.origin.y + r.size.height / 2);
    // The colours' bucket at 22050 Hz of 8 (60 Hz: 0, 1 kHz: 3, 8 kHz: 6),
    // probed in each section's second half, past the colours' look-back.
    const int buckets[] = {0, 3, 6};
    for (int s = 0; s < 3; ++s) {
        const int x = int(r.origin.x + r.size.width * (s + 0.8) / 3);
        auto p = png->at(x, y);
        const HSV hsv = RgbFToHSV(RgbFMake(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1));
        EXPECT_GE(hsv.hue, 0.8333 * buckets[s] / 8 - 0.02) << kTones[s] << " Hz at " << x;
        EXPECT_LE(hsv.hue, 0.8333 * (buckets[s] + 1) / 8 + 0.02) << kTones[s] << " Hz at " << x;
        EXPECT_GT(hsv.saturation, 0.6) << kTones[s] << " Hz";
    }
    EXPECT_EQ(png->at(int(r.origin.x + r.size.width / 2), int(r.origin.y + 1))[3], 255);
}

TEST_F(WaveformStripTest, TheMarkerStandsAtThePlayPositionAndMovesWithIt) {
    Ref<Turntable> deck = model.turntable1();
    deck->setStartPosition(3.0f);
    run(0.2);
    const Rect r = stripRect();
    const double duration = deck->song()->duration();
    auto expected = [&] { return r.origin.x + std::round(r.size.width * deck->currentAudioTime() / duration) - 0.5; };
    auto png = drawn();
    EXPECT_NEAR(markerColumn(*png), expected(), 1.0);
    deck->setIsPlaying(true);
    run(2.0);
    const double before = markerColumn(*png);
    png = drawn();
    EXPECT_NEAR(markerColumn(*png), expected(), 1.0);
    EXPECT_NEAR(markerColumn(*png) - before, r.size.width * 2.0 / duration, 2.0);
}

// The hand on deck 1's record fades the strip into the detail in 0.4 s,
// whose marker stands in the middle; 1 s after the hand leaves it fades
// back out in 0.6 s to the overview's marker at the deck's place.
TEST_F(WaveformStripTest, AHandOnTheRecordZoomsTheStripIntoTheDetailAndOutAfterItLeaves) {
    Ref<Turntable> deck = model.turntable1();
    const double duration = deck->song()->duration();
    deck->setStartPosition(float(0.2 * duration));
    run(0.2);
    const Rect r = stripRect();
    auto png = drawn();
    EXPECT_NEAR(markerColumn(*png), r.origin.x + std::round(r.size.width * deck->currentAudioTime() / duration) - 0.5,
                1.0);

    window_->dispatchTouch(1, TouchPhase::Began, onRecord());
    ASSERT_TRUE(deck->shouldShowDetailWaveForm());
    refreshFor(0.2);
    EXPECT_NEAR(strip1().zoomFactor(), 0.5, 0.1) << "half-way through the fade";
    EXPECT_TRUE(screen_->turntable1WaveForm()->isDetailShown());
    refreshFor(0.25);
    EXPECT_EQ(strip1().zoomFactor(), 1.0f);
    png = drawn();
    EXPECT_NEAR(markerColumn(*png, true), r.origin.x + r.size.width / 2 - 0.5, 1.0) << "the detail's marker";

    refreshFor(1.55);
    window_->dispatchTouch(1, TouchPhase::Ended, onRecord());
    EXPECT_FALSE(deck->shouldShowDetailWaveForm());
    refreshFor(0.9);
    EXPECT_EQ(strip1().zoomFactor(), 1.0f) << "a second's wait before zooming out";
    refreshFor(0.8);
    EXPECT_EQ(strip1().zoomFactor(), 0.0f);
    png = drawn();
    EXPECT_NEAR(markerColumn(*png), r.origin.x + std::round(r.size.width * deck->currentAudioTime() / duration) - 0.5,
                1.0);
}

// The toggle slides the record players 0.4 s down to 3 points below the
// placeholder's top and shows both decks' large waveforms, whose marker
// stands in the middle while the waveform scrolls at 120 points a second
// under it; a deck's mode switch shows one bar on that deck alone.
TEST_F(WaveformStripTest, TheToggleSlidesTheRecordsAwayToShowTheLargeWaveforms) {
    View& root = *screen_->view();
    View& container = *root.viewWithTag(MXTLandscapeViewController::kTurntableContainerTag);
    const double from = container.frame().origin.y;
    const double to = root.viewWithTag(MXTLandscapeViewController::kPlaceholderTag)->frame().origin.y + 3;
    View& toggle = *root.viewWithTag(MXTLandscapeViewController::kWaveformToggleTag);
    tapAt(*window_, toggle, {toggle.bounds().size.width / 2, toggle.bounds().size.height / 2});
    ASSERT_TRUE(screen_->isShowingWaveformView());
    EXPECT_EQ(container.frame().origin.y, to) << "the model value at once";
    refreshFor(0.2);
    const double middle = container.layer().presentationState(RunLoop::main().clock().now()).position.y -
                          container.bounds().size.height / 2;
    EXPECT_GT(middle, from + 0.2 * (to - from));
    EXPECT_LT(middle, from + 0.8 * (to - from));
    refreshFor(0.3);
    ASSERT_TRUE(screen_->waveformViewController(1) && screen_->waveformViewController(2));
    EXPECT_EQ(screen_->turntableViewController(1)->view()->superview(), nullptr) << "gone after the slide";
    EXPECT_TRUE(screen_->turntable1WaveForm()->detailDisabled());

    Ref<Turntable> deck = model.turntable1();
    deck->setStartPosition(2.0f);
    deck->setIsPlaying(true);
    run(0.5);
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    const Rect r = large.convertRect(large.bounds(), nullptr);
    auto png = drawn();
    const int y = int(r.origin.y + r.size.height / 2);
    double sum = 0;
    int n = 0;
    for (int x = int(r.origin.x); x < int(r.maxX()); ++x) {
        auto p = png->at(x, y);
        if (std::abs(p[0] - 220) <= 6 && std::abs(p[1] - 16) <= 6 && std::abs(p[2] - 20) <= 6) sum += x, ++n;
    }
    ASSERT_GT(n, 0);
    EXPECT_NEAR(sum / n, r.origin.x + r.size.width / 2 - 0.5, 1.0) << "the marker in the middle";

    auto* mode = dynamic_cast<Control*>(screen_->waveformViewController(1)->view()->viewWithTag(511));
    ASSERT_NE(mode, nullptr);
    tapAt(*window_, *mode, {5, 5});
    EXPECT_EQ(MXTApplicationStateController::applicationUserInfo()->objectForKey("MXTWaveformMode-1").intValue(), 1);
    EXPECT_TRUE(mode->isSelected());
    auto& controller = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*large.waveformController());
    auto& other = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(
        *screen_->waveformViewController(2)->waveformView()->waveformController());
    EXPECT_TRUE(controller.shouldGetTouchEvents()) << "deck 1 in slice mode";
    EXPECT_FALSE(other.shouldGetTouchEvents()) << "deck 2 keeps scrolling";
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTWaveformMode-1");
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

// The large waveform tints each section by its band through the mask's rows:
// the 60 Hz section from the low (red) rows, the 8 kHz one from the row at
// t = 0.9 (hue 0.75).
TEST_F(WaveformStripTest, TheLargeWaveformTintsEachSectionByItsBand) {
    screen_->showWaveformView(true, false);
    Ref<Turntable> deck = model.turntable1();
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    const Rect r = large.convertRect(large.bounds(), nullptr);
    const struct {
        float at;
        double hueFrom, hueTo;
    } sections[] = {{2.0f, 0.0, 0.14}, {10.0f, 0.72, 0.78}};
    for (const auto& section : sections) {
        deck->setStartPosition(section.at);
        run(0.1);
        auto png = drawn();
        // A quarter of the width in, past the marker, at mid-height: the middle of the body's column.
        auto p = png->at(int(r.origin.x + r.size.width * 0.3), int(r.origin.y + r.size.height / 2));
        const HSV hsv = RgbFToHSV(RgbFMake(p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, 1));
        const double hue = hsv.hue > 0.95 ? hsv.hue - 1 : hsv.hue;
        EXPECT_GE(hue, section.hueFrom - 0.02) << section.at << " s";
        EXPECT_LE(hue, section.hueTo) << section.at << " s";
        EXPECT_GT(hsv.saturation, 0.5) << section.at << " s";
    }
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

// A second toggle during the slide turns it back: the first slide's end
// leaves the controllers to the second's, and the record players stay.
TEST_F(WaveformStripTest, ASecondToggleDuringTheSlideLeavesTheRecordPlayersInPlace) {
    View& root = *screen_->view();
    View& container = *root.viewWithTag(MXTLandscapeViewController::kTurntableContainerTag);
    View& toggle = *root.viewWithTag(MXTLandscapeViewController::kWaveformToggleTag);
    const Point middle{toggle.bounds().size.width / 2, toggle.bounds().size.height / 2};
    tapAt(*window_, toggle, middle);
    refreshFor(0.2);
    tapAt(*window_, toggle, middle);
    EXPECT_FALSE(screen_->isShowingWaveformView());
    refreshFor(0.6);
    EXPECT_EQ(screen_->turntableViewController(1)->view()->superview(), &container);
    EXPECT_EQ(screen_->turntableViewController(2)->view()->superview(), &container);
    EXPECT_EQ(screen_->waveformViewController(1)->view()->superview(), nullptr);
    EXPECT_EQ(container.frame().origin.y,
              root.viewWithTag(MXTLandscapeViewController::kTopStripTag)->frame().maxY() - 1);
    EXPECT_FALSE(screen_->turntable1WaveForm()->detailDisabled());
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

class WaveformBeatGridTest : public WaveformStripTest {
protected:
    bool analysed() const override {
        return finalWaveforms() && QOWaveformDataProvider(model.turntable1()).beats().size() > 8;
    }
    // A 120 BPM drum loop with accented bar starts.
    void writeTrack(const std::string& path) override {
        const DrumPattern drums = drumPattern(120, 16, kRate);
        writeFile(path, double(drums.mono.size()) / kRate,
                  [&](std::int64_t i, float* frame) { frame[0] = frame[1] = drums.mono[std::size_t(i)]; });
    }
};

// The large waveform's beat lines stand where the analysed grid's beats
// fall in its window, every fourth from the first downbeat yellow-tinged,
// and move left at 120 points a second while the deck plays.
TEST_F(WaveformBeatGridTest, TheLargeWaveformDrawsTheAnalysedGrid) {
    Ref<Turntable> deck = model.turntable1();
    const std::vector<double> beats = QOWaveformDataProvider(deck).beats();
    ASSERT_GT(beats.size(), 8u) << "the analysis found a grid";
    const std::int64_t first = deck->song()->normalizedFirstDownBeatIndex();
    const int perBar = deck->song()->normalizedTimeSignatureIndex();
    screen_->showWaveformView(true, false);
    deck->setStartPosition(8.0f);
    run(0.2);
    auto png = drawn();
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    auto& controller = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*large.waveformController());
    const QOTimeRange range = controller.mainWaveform().lastTimeRange();
    ASSERT_GT(range.end, range.start);
    const Rect r = large.convertRect(large.bounds(), nullptr);
    // Above the body and the landscape's meters.
    const int y = int(r.origin.y + 0.05 * r.size.height);
    const auto background = png->at(int(r.origin.x + 2), y);
    int lines = 0;
    for (std::size_t j = 0; j < beats.size(); ++j) {
        if (beats[j] < range.start || beats[j] >= range.end) continue;
        const int x = int(r.origin.x + r.size.width * (beats[j] - range.start) / (range.end - range.start));
        std::array<int, 4> line = background;
        for (int dx = -1; dx <= 2; ++dx) {
            auto p = png->at(x + dx, y);
            if (p[0] + p[1] + p[2] > line[0] + line[1] + line[2]) line = p;
        }
        EXPECT_GT(line[0] - background[0], 12) << "a line at beat " << j;
        // None between the beats (the marker in the middle aside).
        const int between =
            int(r.origin.x + r.size.width * (beats[j] + 0.25 - range.start) / (range.end - range.start));
        if (between < int(r.maxX()) && std::abs(between - int(r.midX())) > 4) {
            EXPECT_LE(std::abs(png->at(between, y)[0] - background[0]), 3) << j;
        }
        const bool downbeat = std::int64_t(j) >= first && (std::int64_t(j) - first) % perBar == 0;
        if (downbeat) {
            EXPECT_GT(line[0] - line[2], 20) << "beat " << j << " is a downbeat";
        } else {
            EXPECT_LT(std::abs(line[0] - line[2]), 12) << "beat " << j << " is not";
        }
        ++lines;
    }
    EXPECT_GE(lines, 6);

    // Playing, the picture moves left at 120 points a second: the bar-start
    // lines of a frame stand 60 columns left of where they were 0.5 s before.
    auto downbeatColumns = [&](const Png& frame) {
        std::vector<int> columns;
        for (int x = int(r.origin.x); x < int(r.maxX()); ++x) {
            const auto p = frame.at(x, y);
            // Yellow-tinged, not the marker's red.
            if (p[0] - p[2] > 20 && p[1] - p[2] > 20 && p[0] - background[0] > 12 &&
                (columns.empty() || x > columns.back() + 3))
                columns.push_back(x);
        }
        return columns;
    };
    deck->setIsPlaying(true);
    run(0.2);
    const std::vector<int> before = downbeatColumns(*drawn());
    run(0.5);
    const std::vector<int> after = downbeatColumns(*drawn());
    ASSERT_GE(before.size(), 2u);
    int matched = 0;
    for (int x : before) {
        if (x - 60 < int(r.origin.x) + 8) continue;
        ++matched;
        EXPECT_TRUE(std::any_of(after.begin(), after.end(), [&](int a) { return std::abs(a - (x - 60)) <= 6; }))
            << "the line at " << x;
    }
    EXPECT_GE(matched, 1);
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

// The large waveform's marks: a 4 x 8 cue mark in cue 1's colour against its
// top edge, and a set loop strongest at its start, fading to 30 % and rising
// again to 40 % at its end.
TEST_F(WaveformBeatGridTest, CueMarksAndTheLoopRegionInTheLargeWaveform) {
    Ref<Song> song = model.turntable1()->song();
    song->setCuePoint(9.0f, 1);
    song->setLoopStart(6.5f);
    song->setLoopEnd(9.5f);
    song->setLooping(true);
    screen_->showWaveformView(true, false);
    model.turntable1()->setStartPosition(8.0f);
    run(0.1);
    auto png = drawn();
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    auto& controller = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*large.waveformController());
    const QOTimeRange range = controller.mainWaveform().lastTimeRange();
    const Rect r = large.convertRect(large.bounds(), nullptr);
    auto xAt = [&](double t) { return r.origin.x + r.size.width * (t - range.start) / (range.end - range.start); };
    const auto cue = png->at(int(xAt(9.0)), int(r.origin.y + 4));
    EXPECT_NEAR(cue[0], 255, 6);
    EXPECT_NEAR(cue[1], 98, 8);
    EXPECT_NEAR(cue[2], 77, 8);
    EXPECT_NE(png->at(int(xAt(9.0)), int(r.origin.y + 12)), cue) << "8 tall";
    // The loop's blue over the grey, a tenth of the way down (above the body, off the beat lines).
    const int y = int(r.origin.y + 0.1 * r.size.height);
    const auto background = png->at(int(r.origin.x + 2), y);
    auto blueAt = [&](double x) {
        int best = 0;
        for (int dx = -2; dx <= 2; ++dx) {  // the least blue of five columns: beat lines only add grey
            const auto p = png->at(int(x) + dx, y);
            const int blue = p[2] - p[0];
            best = dx == -2 ? blue : std::min(best, blue);
        }
        return best - (background[2] - background[0]);
    };
    const double x1 = xAt(6.5), x2 = xAt(9.5);
    EXPECT_GT(blueAt(x1 + 3), 1.5 * blueAt(x1 + 45)) << "strongest at its start";
    EXPECT_GT(blueAt(x2 - 3), blueAt(x1 + 45)) << "rising again at its end";
    EXPECT_GT(blueAt(x1 + 45), 0) << "over its whole span";
    EXPECT_LE(blueAt(x2 + 10), 2) << "and not past it";
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

// The loop's silent lead-in draws a thin line at the centre of the large
// waveform, not nothing and not the body of a beat.
TEST_F(WaveformBeatGridTest, SilenceDrawsAThinCentreLine) {
    screen_->showWaveformView(true, false);
    model.turntable1()->setStartPosition(0.3f);
    run(0.1);
    auto png = drawn();
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    auto& controller = dynamic_cast<QOWaveformDetailWithSliceModeGLOnlyController&>(*large.waveformController());
    const QOTimeRange range = controller.mainWaveform().lastTimeRange();
    const Rect r = large.convertRect(large.bounds(), nullptr);
    // 0.8 s into the silence, between the marker and the first beat.
    const int x = int(r.origin.x + r.size.width * (0.8 - range.start) / (range.end - range.start));
    const int centre = int(r.origin.y + r.size.height / 2);
    const auto background = png->at(x, int(r.origin.y + 0.1 * r.size.height));
    int rows = 0;
    for (int y = centre - 10; y <= centre + 10; ++y) {
        const auto p = png->at(x, y);
        if (std::abs(p[0] - background[0]) + std::abs(p[1] - background[1]) + std::abs(p[2] - background[2]) > 30)
            ++rows;
    }
    EXPECT_GE(rows, 1) << "a line";
    EXPECT_LE(rows, 3) << "two units thin";
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

// Deck 1 plays a file of short 3 kHz clicks at irregular known times. The
// heard position comes from the output alone: the file time of the last
// click heard plus the output time since. On the frames that draw deck 1,
// each click the large waveform shows stands within a column or two of
// where that position puts it (120 columns a second, the position in the
// middle), and the strip's marker at its share of the track.
class WaveformHeardClicksTest : public WaveformStripTest {
protected:
    static constexpr double kClicks[] = {0.6, 1.45, 2.05, 3.3, 3.75, 5.2, 6.05, 7.4, 8.15, 9.6};
    static constexpr double kLength = 11.0, kBurst = 0.005;
    void writeTrack(const std::string& path) override {
        writeFile(path, kLength, [](std::int64_t i, float* frame) {
            const double t = double(i) / kRate;
            frame[0] = frame[1] = 0;
            for (double c : kClicks)
                if (t >= c && t < c + kBurst) frame[0] = 0.8f * float(std::sin(2 * std::numbers::pi * 3000 * (t - c)));
        });
    }
    // Output times at which each click began to be heard (left channel) since the output's `from`.
    std::vector<double> heardClicks(std::size_t from) const {
        std::vector<double> onsets;
        std::int64_t quiet = std::int64_t(kRate);
        for (std::size_t i = from; i < out[0].size(); ++i) {
            if (std::fabs(out[0][i]) > 0.02f) {
                if (quiet > std::int64_t(0.05 * kRate)) onsets.push_back(double(i) / kRate);
                quiet = 0;
            } else {
                ++quiet;
            }
        }
        return onsets;
    }
};

TEST_F(WaveformHeardClicksTest, TheDrawnPlayPositionFollowsWhatIsHeard) {
    Ref<Turntable> deck = model.turntable1();
    screen_->showWaveformView(true, false);
    deck->setStartPosition(0.2f);
    run(0.1);
    const std::size_t played = out[0].size();
    deck->setIsPlaying(true);
    MXWaveFormView& large = *screen_->waveformViewController(1)->waveformView();
    const Rect r = large.convertRect(large.bounds(), nullptr);
    const Rect strip = stripRect();
    const double duration = deck->song()->duration();
    const int row = int(r.midY() - 0.8 * 0.3 * r.size.height);  // 80 % of the body's half-height
    // Clicks: the first column of each run in the mask's saturated colours,
    // not the grid's grey or yellow-tinged lines; none under the marker.
    auto clickColumns = [&](const Png& png) {
        std::vector<int> columns;
        for (int x = int(r.origin.x); x < int(r.maxX()); ++x) {
            const auto p = png.at(x, row);
            const int top = std::max({p[0], p[1], p[2]}), spread = top - std::min({p[0], p[1], p[2]});
            if (top > 0 && spread * 2 > top && std::abs(x - r.midX()) > 4 &&
                (columns.empty() || x > columns.back() + 6))
                columns.push_back(x);
        }
        return columns;
    };
    int checked = 0, clicksSeen = 0;
    for (int frame = 1; frame <= 240; ++frame) {
        run(1.0 / 60);
        screen_->displayLinkCallback(nullptr);
        if (frame % 20 != 0) continue;
        const std::vector<double> onsets = heardClicks(played);
        if (onsets.empty()) continue;
        // The first click heard is the first one after 0.2 s of the file.
        const std::size_t last = onsets.size() - 1;
        ASSERT_LT(last, std::size(kClicks));
        const double heard = kClicks[last] + (now() - onsets[last]);
        screen_->displayLinkCallback(nullptr);  // this frame draws both decks
        auto png = renderPng(*window_, folder_);
        const std::vector<int> columns = clickColumns(*png);
        for (int x : columns) {
            // The click this column should be: the nearest by the heard position.
            double best = 1e9;
            for (double c : kClicks) best = std::min(best, std::fabs(r.midX() + (c - heard) * 120 - x));
            // One column, and one more for the window's whole-pixel snap.
            EXPECT_LE(best, 2.0) << "a click drawn at " << x << " with " << heard << " s heard";
            ++clicksSeen;
        }
        EXPECT_NEAR(markerColumn(*png), strip.origin.x + std::round(strip.size.width * heard / duration) - 0.5, 1.5)
            << heard << " s heard";
        ++checked;
    }
    EXPECT_GE(checked, 8);
    EXPECT_GE(clicksSeen, 16);

    // A cue jump shows at its new place in the next frame that draws the deck:
    // the click at 5.2 s, 0.2 s right of the marker.
    deck->setStartPosition(5.0f);
    run(1.0 / 60);
    screen_->displayLinkCallback(nullptr);
    screen_->displayLinkCallback(nullptr);
    const double t = deck->currentAudioTime();
    ASSERT_NEAR(t, 5.0, 0.05);
    const std::vector<int> columns = clickColumns(*renderPng(*window_, folder_));
    EXPECT_TRUE(std::any_of(columns.begin(), columns.end(),
                            [&](int x) { return std::abs(x - (r.midX() + (5.2 - t) * 120)) <= 2.0; }))
        << "the click at 5.2 s with the deck at " << t << " s";
    MXTApplicationStateController::applicationUserInfo()->removeObject("MXTShowingWaveformView");
}

}  // namespace
}  // namespace mixlo::test
