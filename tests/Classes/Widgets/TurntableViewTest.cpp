// SPDX-License-Identifier: GPL-3.0-or-later
// The record player drawn headless with fixture art, at scales 1 and 2:
// probes at window pixels computed from the layout and the deck for the
// vinyl, the platter, the arm, the markers and the loop arc; the loading
// states; and the arm dragged and dropped.
#include "Classes/Widgets/Turntable/MXLoadingAnimationLayer.h"
#include "platform/ui/Button.h"
#include "tests/Classes/Widgets/TurntableFixture.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class TurntableViewTest : public TurntableFixture, public ::testing::WithParamInterface<double> {
protected:
    // Where the yellow mark is drawn now: its angle about the vinyl's centre.
    std::optional<double> markAngle(const Png& png) const {
        const Point c = vinylCentre();
        const auto mark = centroid(png, {c.x - 80, c.y - 80, 160, 160}, kYellow);
        if (!mark) return std::nullopt;
        EXPECT_NEAR(std::hypot(mark->x - c.x, mark->y - c.y), 87 * kMarkRadiusShare, 1.0);
        return angleOf(*mark, c);
    }
    // The arm tip's angle about the pivot, relative to the art's orientation (straight below).
    std::optional<double> armAngle(const Png& png) const {
        const Point pivot = inWindow(view_->configuration()->needleCenter());
        const auto tip = centroid(png, {pivot.x - 120, pivot.y - 20, 240, 140}, kMagenta);
        if (!tip) return std::nullopt;
        return angleBetween(angleOf(*tip, pivot), 90);
    }
};

TEST_P(TurntableViewTest, TheVinylTurnsTwoHundredDegreesPerSecondOfAudio) {
    // The landscape layout, and the large one (its record centred at (210, 210)).
    for (const std::int32_t type : {3, 0}) {
        SCOPED_TRACE(type);
        makePlayer(type, GetParam(), {10, 10}, type == 0 ? Size{450, 450} : Size{320, 280});
        loadSong(180);
        struct Case {
            float time;
            double angle;
        };
        for (const Case& c : {Case{0, 0}, Case{0.9f, 180}, Case{1.8f, 0}, Case{0.45f, 90}}) {
            time_.seconds = c.time;
            auto png = frame();
            auto angle = markAngle(*png);
            ASSERT_TRUE(angle) << c.time;
            EXPECT_NEAR(angleBetween(*angle, c.angle), 0, 1.5) << c.time;
        }
        time_.seconds = 10.0f;
        const double before = *markAngle(*frame());
        time_.seconds = 10.2f;
        EXPECT_NEAR(angleBetween(*markAngle(*frame()), before), 40, 1) << "0.2 s of audio apart";

        view_->setLoaded(false);
        auto png = frame();
        EXPECT_EQ(at(*png, polar(vinylCentre(), 87 * kMarkRadiusShare, 40)), kPlatterGrey)
            << "without a song the platter shows where the record was";
        EXPECT_FALSE(markAngle(*png));
        time_.seconds = 0;
    }
}

TEST_P(TurntableViewTest, ThePlatterTurnsWithTheMotorOnTheRunLoopsClock) {
    makePlayer(3, GetParam());
    loadSong(180);
    const Point c = vinylCentre();
    auto platterMark = [&](const Png& png) {
        // Outside the record, inside the platter.
        for (double a = -180; a < 180; a += 0.5) {
            if (at(png, polar(c, kPlatterMarkRadius, a)) == kCyan) return std::optional<double>(a);
        }
        return std::optional<double>();
    };
    struct Case {
        bool playing, reverse;
        double turned;
    };
    for (const Case& k : {Case{true, false, 100}, Case{true, true, -100}, Case{false, false, 0}}) {
        deck_->setIsPlaying(k.playing);
        deck_->setReverse(k.reverse);
        frame();
        const double before = view_->turntableRotation();
        advance(0.5);
        auto png = frame();
        EXPECT_NEAR(angleBetween(view_->turntableRotation(), before), k.turned, 1e-6) << k.turned;
        auto mark = platterMark(*png);
        ASSERT_TRUE(mark);
        EXPECT_NEAR(angleBetween(*mark, view_->turntableRotation()), 0, 1.5) << "drawn where computed";
    }
    deck_->setReverse(false);
    deck_->setIsPlaying(true);
    frame();
    // Ten hours at tempo 1, drawn every quarter second: the angle stays exact.
    const double start = view_->turntableRotation();
    const double step = 0.25;  // exact in binary, so the expected angle is too
    const int frames = int(10 * 3600 / step);
    Transaction::begin();
    Transaction::setDisableActions(true);
    for (int i = 0; i < frames; ++i) {
        clock_->advance(step);
        view_->updateDrawing();
    }
    Transaction::commit();
    const double expected = std::fmod(start + 10 * 3600 * 200.0, 360.0);
    EXPECT_NEAR(angleBetween(view_->turntableRotation(), expected), 0, 0.1);
    EXPECT_GE(view_->turntableRotation(), 0);
    EXPECT_LT(view_->turntableRotation(), 360);
    auto mark = platterMark(*frame());
    ASSERT_TRUE(mark);
    EXPECT_NEAR(angleBetween(*mark, expected), 0, 1.5) << "and drawn there";
}

TEST_P(TurntableViewTest, TheArmStandsAtTheSongPosition) {
    makePlayer(3, GetParam());
    auto png = frame();
    ASSERT_TRUE(armAngle(*png));
    EXPECT_NEAR(*armAngle(*png), -6, 1.5) << "no song: lifted at rest";
    EXPECT_TRUE(view_->isNeedleUp());

    loadSong(200);
    time_.seconds = 100;
    png = frame();
    EXPECT_EQ(view_->needleRotation(), 373.0f);
    EXPECT_NEAR(*armAngle(*png), 13, 1.5) << "13° clockwise of the art";
    EXPECT_FALSE(view_->isNeedleUp());

    view_->setNeedleIsOpen(true);
    png = frame();
    EXPECT_NEAR(*armAngle(*png), -6, 1.5) << "held open: at rest";
    EXPECT_TRUE(view_->isNeedleUp());
    view_->mouseDownAtPoint(view_->needleClickableCenter());
    EXPECT_FALSE(view_->isNeedleBeingDragged()) << "an open arm takes no touch";
    view_->setNeedleIsOpen(false);
    EXPECT_NEAR(*armAngle(*frame()), 13, 1.5);
}

TEST_P(TurntableViewTest, MarkersSitWhereTheirTimeWillPass) {
    makePlayer(3, GetParam());
    loadSong(180);
    deck_->song()->setCuePoint(0.9f, 1);
    const Point c = vinylCentre();
    const Rect around{c.x - 90, c.y - 90, 180, 180};
    auto png = frame();
    auto red = centroid(*png, around, kMarkerColours[2], 30);
    ASSERT_TRUE(red);
    EXPECT_NEAR(std::hypot(red->x - c.x, red->y - c.y), 82.74, 1.0);
    EXPECT_NEAR(angleBetween(angleOf(*red, c), -143.85), 0, 1.5);
    time_.seconds = 0.9f;
    png = frame();
    red = centroid(*png, around, kMarkerColours[2], 30);
    ASSERT_TRUE(red);
    EXPECT_NEAR(angleBetween(angleOf(*red, c), 36.15), 0, 1.5) << "its time passes at a fixed screen angle";

    struct Case {
        float cue;
        bool shown;
    };
    for (const Case& k : {Case{0.0f, false}, Case{0.01f, true}}) {
        deck_->song()->setCuePoint(k.cue, 2);
        png = frame();
        EXPECT_EQ(centroid(*png, around, kMarkerColours[3], 30).has_value(), k.shown) << k.cue;
    }
    EXPECT_FALSE(centroid(*png, around, kMarkerColours[0], 10)) << "the song's start is not set";
    deck_->song()->setSongStart(20);
    deck_->song()->setSongEnd(150);
    png = frame();
    EXPECT_TRUE(centroid(*png, around, kMarkerColours[0], 10)) << "a set start shows";
    EXPECT_TRUE(centroid(*png, around, kMarkerColours[1], 10)) << "a set end shows";

    view_->setLoading(true);
    png = frame();
    for (std::size_t i = 0; i < 5; ++i) EXPECT_TRUE(view_->cuepointLayer(i)->isHidden()) << i;
    EXPECT_FALSE(centroid(*png, around, kMarkerColours[2], 30)) << "hidden while loading";
}

TEST_P(TurntableViewTest, TheLoopArcCoversTheLoopsShareOfATurn) {
    makePlayer(3, GetParam());
    loadSong(180);
    Song& song = *deck_->song();
    song.setLoopStart(10.0f);
    song.setLoopEnd(10.9f);
    song.setLooping(true);
    time_.seconds = 10.0f;
    auto png = frame();
    const Point c = vinylCentre();
    const auto& k = *view_->configuration();
    auto radiusOf = [&](float t) {
        return k.vinylInnerSize() + (1 - t / 180) * (k.vinylOuterSize() - k.vinylInnerSize());
    };
    const double middle = (radiusOf(10.0f) + radiusOf(10.9f)) / 2;
    // A marker for 10.0 s at the deck's time 10.0 s sits at this screen angle; the arc reaches back half a turn.
    const double end = k.cuepointRotOffset() + 10.0 / 180 * k.cuepointMaxRotOffset();
    // (0.5, 0.5, 1) at 0.3 over the grey record.
    const Rgb blended{int(std::lround(0.3 * 127.5 + 0.7 * 50)), int(std::lround(0.3 * 127.5 + 0.7 * 50)),
                      int(std::lround(0.3 * 255 + 0.7 * 50))};
    for (double back : {10.0, 45.0, 90.0, 135.0, 170.0})
        EXPECT_THAT(at(*png, polar(c, middle, end - back)), ColorNear(blended, 3)) << back;
    EXPECT_EQ(at(*png, polar(c, middle, end + 10)), kVinylGrey) << "10° past the end";
    EXPECT_EQ(at(*png, polar(c, middle, end - 190)), kVinylGrey) << "10° before the start";
    // The arc's end meets a marker for its start.
    deck_->song()->setCuePoint(10.0f, 1);
    png = frame();
    auto red = centroid(*png, {c.x - 90, c.y - 90, 180, 180}, kMarkerColours[2], 30);
    ASSERT_TRUE(red);
    EXPECT_NEAR(angleBetween(angleOf(*red, c), end), 0, 1.5);
    deck_->song()->setCuePoint(0, 1);

    song.setLoopEnd(11.8f);
    png = frame();
    const double wide = (radiusOf(10.0f) + radiusOf(11.8f)) / 2;
    for (double a : {0.0, 90.0, 180.0, 270.0}) EXPECT_THAT(at(*png, polar(c, wide, a)), ColorNear(blended, 3)) << a;

    song.setLoopEnd(10.05f);
    frame();
    EXPECT_EQ(view_->loopingLayer()->lineWidth(), 2.0) << "a thin band is still 2 pt wide";

    // A loop being defined: white 0.5 at 0.3, from the playing position back to its start when before it.
    song.setLooping(false);
    song.setLoopStart(12.0f);
    ASSERT_TRUE(song.showLoopRegionLiveUpdateInView());
    time_.seconds = 11.1f;
    png = frame();
    const double liveMiddle = (radiusOf(11.1f) + radiusOf(12.0f)) / 2;
    const double liveEnd = k.cuepointRotOffset() + 11.1 / 180 * k.cuepointMaxRotOffset();
    const int grey = int(std::lround(0.3 * 127.5 + 0.7 * 50));
    EXPECT_THAT(at(*png, polar(c, liveMiddle, liveEnd - 90)), ColorNear(Rgb{grey, grey, grey}, 3));
    EXPECT_EQ(at(*png, polar(c, liveMiddle, liveEnd + 10)), kVinylGrey);
    EXPECT_NEAR(view_->loopingLayer()->strokeStart(), 1 - 0.9 / 1.8, 1e-5);
}

TEST_P(TurntableViewTest, LoadingStatesShowAndHideTheirLayers) {
    makePlayer(3, GetParam());
    struct State {
        bool loading, loaded;
        int status;
        bool vinyl, reflection, spinner;
    };
    MXLoadingAnimationLayer& spinner = *view_->loadingAnimationLayer();
    for (const State& s : {State{true, false, 2, true, false, true}, State{false, true, 1, true, true, false},
                           State{false, false, 0, false, false, false}}) {
        SCOPED_TRACE(s.status);
        view_->setLoading(s.loading);
        view_->setLoaded(s.loaded);
        EXPECT_EQ(view_->songLoadingStatus(), s.status);
        EXPECT_EQ(!view_->rotatingVinyl()->isHidden(), s.vinyl);
        EXPECT_EQ(!view_->vinylReflection()->isHidden(), s.reflection);
        EXPECT_EQ(!spinner.isHidden(), s.spinner);
        EXPECT_EQ(spinner.isRunning(), s.spinner);
    }
    EXPECT_EQ(view_->vinylRotation(), 0.0f) << "no song: the record back at 0";

    // The spinner fades in over a second.
    view_->setLoading(true);
    window_->renderFrame();
    EXPECT_EQ(spinner.opacity(), 1.0);
    advance(0.5);
    const double shown = spinner.presentationState(now()).opacity;
    EXPECT_NEAR(shown, Transaction::timingCurve().valueAt(0.5), 0.02);
    EXPECT_GT(shown, 0.1);
    EXPECT_LT(shown, 0.9);
}

TEST_P(TurntableViewTest, ArtworkIsLookedUpInTheThemeBeforeThePlatformImages) {
    makePlayer(4, GetParam());
    DeviceProfile tall = DeviceProfile::phone();
    auto view = make<MXTTurntableView>();
    view->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(4, tall, GetParam()), deck_);
    art("portrait-vinyl-568h", {10, 10}, [](cairo_t* cr) { disc(cr, 5, 5, 5, kYellow); });
    Image::clearNamedCache();
    Ref<Image> platform = view->imageForName("vinyl.png");
    ASSERT_TRUE(platform);
    EXPECT_EQ(platform->size().width, 10) << "the platform's portrait-vinyl-568h.png";
    Ref<Image> themed = ThemeFixture::solid(0.5);
    setStyle("images", {{"portrait-vinyl-568h.png", Value(themed)}});
    EXPECT_EQ(view->imageForName("vinyl.png"), themed) << "the theme's first";
    EXPECT_FALSE(view->imageForName("nothing.png"));
}

TEST_P(TurntableViewTest, TheDraggedArmTellsTheDeckAndDropsThere) {
    makePlayer(3, GetParam());
    loadSong(200);
    time_.seconds = 50;
    frame();
    const auto& k = *view_->configuration();
    const Point pivot = k.needleCenter();
    const Point grab = view_->needleClickableCenter();
    ASSERT_TRUE(view_->isPointOnNeedle(grab));
    ASSERT_FALSE(view_->isPointOnVinyl(grab)) << "a point on the arm is not on the vinyl";
    // The finger turned +13.5° about the pivot: half the sweep, half the song.
    auto turned = [&](Point p, double degrees) {
        const double a = degrees * std::numbers::pi / 180, dx = p.x - pivot.x, dy = p.y - pivot.y;
        return Point{pivot.x + dx * std::cos(a) - dy * std::sin(a), pivot.y + dx * std::sin(a) + dy * std::cos(a)};
    };
    view_->mouseDownAtPoint(grab);
    EXPECT_TRUE(deck_->isNeedleDragged());
    view_->mouseMovedAtPoint(turned(grab, 13.5));
    EXPECT_NEAR(deck_->needlePosition(), 150.8, 0.01) << "the synchronized position of 150 s";
    auto png = frame();
    EXPECT_TRUE(view_->isNeedleUp()) << "lifted while dragged";
    EXPECT_NEAR(view_->needleRotation(), 359.5f + 150.0f / 200 * 27, 1e-3);
    view_->mouseUpAtPoint(turned(grab, 13.5));
    EXPECT_FALSE(deck_->isNeedleDragged());
    EXPECT_NEAR(deck_->startPosition(), 150.8, 0.01);
    // Three arm updates show the drop over the stale time (the drop's own and
    // the next two frames), the fourth the deck's.
    EXPECT_NEAR(view_->needleRotation(), 359.5f + 150.0f / 200 * 27, 1e-3) << "the drop";
    for (int i = 0; i < 2; ++i) {
        frame();
        EXPECT_NEAR(view_->needleRotation(), 359.5f + 150.0f / 200 * 27, 1e-3) << i;
    }
    frame();
    EXPECT_NEAR(view_->needleRotation(), 359.5f + 50.0f / 200 * 27, 1e-3);

    // Crossing the pivot's +x direction is a turn of 2°, not of 358°: the
    // time stays clamped at the start instead of leaping to the end.
    view_->mouseDownAtPoint(view_->needleClickableCenter());
    ASSERT_TRUE(view_->isNeedleBeingDragged());
    view_->mouseMovedAtPoint(polar(pivot, 60, 1.0));
    EXPECT_LT(deck_->needlePosition(), 2);
    view_->mouseMovedAtPoint(polar(pivot, 60, 359.0));
    EXPECT_LT(deck_->needlePosition(), 2);
    view_->mouseUpAtPoint(polar(pivot, 60, 359.0));

    // A layout without an arm starts no drag, even at its touch circle's centre.
    auto flat = make<MXTTurntableView>();
    flat->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(2), deck_);
    flat->setLoaded(true);
    EXPECT_EQ(flat->needleClickableCenter(), Point{});
    flat->mouseDownAtPoint({0, 0});
    EXPECT_FALSE(flat->isNeedleBeingDragged());
    flat->mouseMovedAtPoint({10, 10});
    flat->mouseUpAtPoint({10, 10});
    EXPECT_TRUE(std::isfinite(deck_->needlePosition()));
    EXPECT_TRUE(std::isfinite(deck_->startPosition()));
}

TEST_P(TurntableViewTest, ControlsFlyInLayerAndThemeChanges) {
    Ref<Image> button = ThemeFixture::solid(0.3)->scaled({30, 21}, GetParam());
    setStyle("addSongButtonStyles", {{"image", Value(Dictionary{{"0", Value(button)}})}});
    makePlayer(3, GetParam());
    // The layout's library button, centred on its position; no power button in this layout.
    View* library = view_->libraryButton();
    auto withButton = make<MXTTurntableView>();
    withButton->libraryButton()->setValueForKey(Value(std::string("addSongButtonStyles")), "themeStyleName");
    withButton->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(3), deck_);
    EXPECT_EQ(withButton->libraryButton()->frame(), (Rect{26, 21, 30, 21})) << "(41, 31) less half of 30 × 21, rounded";
    EXPECT_EQ(withButton->libraryButton()->superview(), withButton.get());
    EXPECT_EQ(withButton->powerButton()->superview(), nullptr) << "made on asking, but not shown";
    EXPECT_EQ(library->superview(), view_.get());
    // The large landscape layout has the power button and its light.
    auto powered = make<MXTTurntableView>();
    static_cast<Button*>(powered->powerButton())->setImage(ThemeFixture::solid(0.4)->scaled({40, 40}, 1), 0);
    powered->powerLight()->setImage(ThemeFixture::solid(0.6)->scaled({11, 11}, 1));
    powered->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(0), deck_);
    EXPECT_EQ(powered->powerButton()->frame(), (Rect{47, 364, 40, 40}));
    EXPECT_EQ(powered->powerLight()->frame(), (Rect{104, 330, 11, 11})) << "(109, 335) less 5.5, halves away from 0";
    EXPECT_EQ(powered->powerLight()->superview(), powered.get());

    {
        LogCapture log;
        withButton->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(0), deck_);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("already loaded"), std::string::npos);
        EXPECT_EQ(withButton->vinylWidth(), 174) << "the first layout stays";
    }

    // The fly-in's layer is released at the next change of loading, faded to 0.7 and then removed.
    auto flying = make<Layer>();
    window_->layer().addSublayer(flying);
    Ref<Image> record = ThemeFixture::solid(0.9);
    view_->setCurrentAnimatedLayer(flying, record, nullptr);
    EXPECT_EQ(view_->rotatingVinyl()->contents(), record) << "the flown record shows at once";
    view_->setLoading(true);
    EXPECT_EQ(flying->opacity(), 0.7);
    EXPECT_EQ(flying->superlayer(), &window_->layer()) << "until its fade ends";
    settleFrames(*window_, 5);
    EXPECT_EQ(flying->superlayer(), nullptr);
    view_->setLoading(false);  // finds none

    // A theme change gives the record the theme's vinyl.
    Ref<Image> themedVinyl = ThemeFixture::solid(0.2)->scaled({174, 174}, GetParam());
    setStyle("images", {{"vinyl.png", Value(themedVinyl)}});
    view_->rotatingVinyl()->setArtwork(nullptr, false);
    themeChanged();
    EXPECT_EQ(view_->rotatingVinyl()->vinylImage(), themedVinyl);
}

INSTANTIATE_TEST_SUITE_P(Scales, TurntableViewTest, ::testing::Values(1.0, 2.0));

}  // namespace
}  // namespace mixlo::test
