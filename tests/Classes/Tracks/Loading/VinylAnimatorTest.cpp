// SPDX-License-Identifier: GPL-3.0-or-later
// The record fly-in of a load, on a stage of the test's own: a headless
// window whose content view the record flies over and a landing view that
// writes down what it is told.
#include <gtest/gtest.h>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Tracks/Loading/MXTSongLoader.h"
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

Ref<Image> solid(double r, double g, double b) {
    return Image::draw({174, 174}, 1, [=](cairo_t* cr) {
        cairo_set_source_rgb(cr, r, g, b);
        cairo_paint(cr);
    });
}

// The record player: its vinyl centre at (100, 100), 174 points wide; a red
// record, or a blue one for any cover.
class Landing final : public View, public VinylLandingView {
public:
    std::vector<std::string> log;
    Ref<Layer> received;
    const Ref<Image> plain = solid(1, 0, 0), covered = solid(0, 0, 1);
    View* landingView() override { return this; }
    Point vinylCenter() override { return {100, 100}; }
    double vinylWidth() override { return 174; }
    Ref<Image> vinylImageForCoverArtwork(const Ref<Image>& artwork) override { return artwork ? covered : plain; }
    void setNeedleIsOpen(bool open) override { log.push_back(open ? "arm up" : "arm down"); }
    void setCurrentAnimatedLayer(const Ref<Layer>& layer, const Ref<Image>&) override {
        log.push_back("hand-over");
        received = layer;
    }
};

class Stage final : public VinylAnimationStage {
public:
    Ref<View> content;
    Ref<Landing> landing;
    bool toolsShown = false;
    View* contentView(int) override { return content.get(); }
    VinylLandingView* landingView(int) override { return toolsShown ? nullptr : landing.get(); }
};

// A track whose cover can arrive late.
class CoveredTrack final : public QOTrack {
public:
    Ref<Image> cover;
    Url URL() const override { return {}; }
    Ref<Image> artworkImage() override { return cover; }
    void setCover(Ref<Image> image) {
        notifyChange("artworkImage", [&] { cover = std::move(image); });
    }
};

class Recorder final : public MXTVinylAnimatorDelegate {
public:
    std::vector<double> toldAt;
    std::function<void()> onTold;
    void vinylAnimationDidStop(MXTVinylAnimator&) override {
        toldAt.push_back(RunLoop::main().clock().now());
        if (onTold) onTold();
    }
};

class VinylAnimatorTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        stage_.toolsShown = false;
        recorder_.toldAt.clear();
        savedState_ = Application::shared().applicationState();
        Application::shared().setApplicationState(ApplicationState::Active);
        window_ = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
        stage_.content = make<View>(Rect{0, 0, 1024, 768});
        window_->addSubview(stage_.content);
        stage_.landing = make<Landing>();
        stage_.landing->setFrame({512, 300, 200, 200});
        stage_.content->addSubview(stage_.landing);
        VinylAnimationStage::setCurrent(&stage_);
    }
    void TearDown() override {
        VinylAnimationStage::setCurrent(nullptr);
        Application::shared().setApplicationState(savedState_);
        RenderedEngine::TearDown();
    }
    // Steps the clock to `t` seconds after `start_`, drawing a frame there.
    void at(double t) {
        RunLoop::main().advance(start_ + t - RunLoop::main().clock().now());
        window_->renderFrame();
    }
    Ref<MXTVinylAnimator> start(const Ref<QOTrack>& track, int deck = 2) {
        auto animator = make<MXTVinylAnimator>(model.turntableNumber(deck), track, &recorder_);
        start_ = RunLoop::main().clock().now();
        animator->startAnimation();
        return animator;
    }
    Point shownCentre(const Ref<MXTVinylAnimator>& animator) const {
        return animator->animatedVinyl()->presentationLayer()->position();
    }

public:
    Stage stage_;

protected:
    Recorder recorder_;
    Ref<Window> window_;
    double start_ = 0;
    ApplicationState savedState_ = ApplicationState::Inactive;
};

// The platter's centre in the content view is (612, 400); the record starts
// half its height below the bottom edge, straight under it.
TEST_F(VinylAnimatorTest, TheRecordFliesOnToThePlatterAndLandsOnce) {
    model.turntable2()->setIsPlaying(true);
    auto track = make<CoveredTrack>();
    auto animator = start(track);
    EXPECT_FALSE(model.turntable2()->isPlaying());  // stopped as the flight begins
    EXPECT_EQ(stage_.landing->log, std::vector<std::string>{"arm up"});
    const Point from{612, 768 + 87}, to{612, 400};
    at(0.09);
    EXPECT_EQ(shownCentre(animator), from);  // nothing moves before 0.1 s
    at(0.3);
    track->setCover(solid(0, 1, 0));  // a cover arrives in flight
    EXPECT_EQ(animator->animatedVinyl()->contents(), stage_.landing->covered);
    at(0.35);
    const double eased = TimingCurve::easeOut().valueAt(0.5);
    EXPECT_NEAR(eased, 0.6846, 1e-3);
    EXPECT_NEAR(shownCentre(animator).y, from.y + (to.y - from.y) * eased, 1);
    EXPECT_DOUBLE_EQ(shownCentre(animator).x, 612);
    {
        // Drawn there, with the cover.
        TempFolder folder;
        ASSERT_TRUE(static_cast<HeadlessBackend&>(window_->backend()).writePng(folder / "f.png", nullptr));
        auto* png = cairo_image_surface_create_from_png((folder / "f.png").c_str());
        const auto* px = cairo_image_surface_get_data(png) +
                         int(shownCentre(animator).y) * cairo_image_surface_get_stride(png) + 612 * 4;
        EXPECT_EQ((std::array<int, 3>{px[2], px[1], px[0]}), (std::array<int, 3>{0, 0, 255}));  // stored B, G, R
        cairo_surface_destroy(png);
    }
    at(0.59);
    EXPECT_TRUE(recorder_.toldAt.empty());
    at(0.6);
    EXPECT_EQ(shownCentre(animator), to);
    ASSERT_EQ(recorder_.toldAt.size(), 1u);
    EXPECT_EQ(stage_.landing->log, (std::vector<std::string>{"arm up", "hand-over", "arm down"}));
    EXPECT_EQ(stage_.landing->received, animator->animatedVinyl());
    at(2.0);
    EXPECT_EQ(recorder_.toldAt.size(), 1u);
}

TEST_F(VinylAnimatorTest, WithoutAPlaceToFlyTheLandingIsToldAtOnce) {
    struct Case {
        const char* name;
        std::function<void(VinylAnimatorTest&)> set;
    } cases[] = {
        {"the tools in front", [](VinylAnimatorTest& t) { t.stage_.toolsShown = true; }},
        {"in the background",
         [](VinylAnimatorTest&) { Application::shared().setApplicationState(ApplicationState::Background); }},
        {"no window", [](VinylAnimatorTest& t) { t.stage_.content = nullptr; }},
        {"no stage", [](VinylAnimatorTest&) { VinylAnimationStage::setCurrent(nullptr); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        c.set(*this);
        model.turntable2()->setIsPlaying(true);
        auto animator = start(make<CoveredTrack>());
        EXPECT_EQ(recorder_.toldAt, std::vector<double>{start_});
        EXPECT_EQ(animator->animatedVinyl(), nullptr);
        EXPECT_TRUE(stage_.landing->log.empty());
        at(1.0);
        EXPECT_EQ(recorder_.toldAt.size(), 1u);
        recorder_.toldAt.clear();
    }
}

// The load waits for the landing, so a flight whose screen or layer goes away
// must land all the same, once.
TEST_F(VinylAnimatorTest, AFlightWhoseScreenOrLayerGoesAwayStillLandsOnce) {
    for (bool screen : {true, false}) {
        SCOPED_TRACE(screen ? "screen" : "layer");
        TearDown();
        SetUp();
        auto animator = start(make<CoveredTrack>());
        at(0.3);
        if (screen)
            stage_.content->removeFromSuperview();
        else
            animator->animatedVinyl()->removeFromSuperlayer();
        at(0.6);
        at(MXTVinylAnimator::kStartDelay + MXTVinylAnimator::kFlightDuration + MXTVinylAnimator::kLandingGrace);
        EXPECT_EQ(recorder_.toldAt.size(), 1u);
        at(3.0);
        EXPECT_EQ(recorder_.toldAt.size(), 1u);
    }
    // Gone before the record could even start.
    TearDown();
    SetUp();
    start(make<CoveredTrack>());
    stage_.content->removeFromSuperview();
    stage_.content = nullptr;
    at(0.1);
    EXPECT_EQ(recorder_.toldAt.size(), 1u);
}

// Through the song loader: the track reaches the deck only once the record
// has landed.
TEST_F(VinylAnimatorTest, TheSongLoaderLoadsTheTrackWhenTheRecordLands) {
    UserDefaults::standard().setObject(Value(false), kMXLockActiveTable);
    const std::string path = (home.dir() / "tone.wav").string();
    test::writeSineFile(path, {}, 440.0, 3.0, 0.25f);
    Ref<Turntable> deck = model.turntable2();
    start_ = RunLoop::main().clock().now();
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), deck.get(), true));
    EXPECT_TRUE(deck->loadingAnimating());
    at(0.5);
    EXPECT_TRUE(deck->songTrack().isNil());
    at(0.6);
    EXPECT_FALSE(deck->songTrack().isNil());
    EXPECT_FALSE(deck->loadingAnimating());
    EXPECT_EQ(stage_.landing->log, (std::vector<std::string>{"arm up", "hand-over", "arm down"}));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    deck->setSongTrack(Value());
}

}  // namespace
}  // namespace mixlo
