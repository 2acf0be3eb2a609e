// SPDX-License-Identifier: GPL-3.0-or-later
// Fingers on the landscape screen's record players, through the window, with
// the application's action model and the whole engine rendered on the same
// manual clock: a drag on deck 1's record is heard as the ramp file's
// position moved by the turn, a second finger holds the modifier, and the
// library button's "Double" puts the other deck's track on its deck. The
// screen wears the shipped default theme.
#include <cmath>
#include <numbers>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/TrackKeys.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/EditMenu.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TextRun.h"
#include "tests/Classes/DeckScreens/EndToEnd/ShownLandscape.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {
namespace {

constexpr double kRampSeconds = 20.0;
constexpr double kRampPerSecond = 0.5 / kRampSeconds;  // small enough to stay linear through the mix

class RecordPlayerTouchTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
        RenderedEngine::SetUp();
        registerDeckScreenClasses();
        registerTransformerClasses();  // the shipped widgets' bindings
        registerBindingClasses();
        registerThemeClasses();
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        // The shipped theme, as the launch restores it before any screen.
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        MXTThemeManager::sharedManager().restoreTheme();
        setScreenScale(1);
        FrameClock::setMain(&frames_);
        model.mixer()->setMasterCrossfade(0.0f);
        const std::string path = (home.dir() / "ramp.wav").string();
        writeRamp(path, kRampSeconds, kRampPerSecond);
        load(1, path);
        window_ = makeWindow({1024, 768}, 1);
        screen_ = showLandscape(*window_);
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");  // links hold their controllers
        screen_ = nullptr;
        window_ = nullptr;
        FrameClock::setMain(nullptr);
        MXTThemeManager::setSharedManager(nullptr);
        RenderedEngine::TearDown();
    }
    // A window point on deck 1's record: `degrees` clockwise from +x about its centre.
    Point onRecord(double degrees, double radius) const {
        MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
        const Point c = record.convertPoint(record.vinylCenter(), nullptr);
        const double a = degrees * std::numbers::pi / 180;
        return {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
    }
    // A window point on deck 1's arm circle turned `degrees` clockwise about the arm's pivot.
    Point onArm(double degrees) const {
        MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
        const Point pivot = record.configuration()->needleCenter(), grab = record.needleClickableCenter();
        const double a = degrees * std::numbers::pi / 180, dx = grab.x - pivot.x, dy = grab.y - pivot.y;
        return record.convertPoint(
            {pivot.x + dx * std::cos(a) - dy * std::sin(a), pivot.y + dx * std::sin(a) + dy * std::cos(a)}, nullptr);
    }
    // The file position heard at an output time, from the ramp's value and the mix's gain.
    double heardAt(double seconds) const { return sampleAt(seconds) / gain_; }

    FrameClock frames_{60};
    Ref<Window> window_;
    Ref<MXTLandscapeViewController> screen_;
    double gain_ = 1.0;  // output value per second of file
};

TEST_F(RecordPlayerTouchTest, AQuarterTurnDragIsHeardAsTheRecordMovedAndPlayResumesAfterTheLift) {
    Ref<Turntable> deck = model.turntable1();
    deck->setIsPlaying(true);
    run(0.5);
    gain_ = (heardAt(0.45) - heardAt(0.1)) / 0.35;
    ASSERT_GT(gain_, 0.5 * kRampPerSecond);

    // Down on the left of the record, then a quarter turn clockwise (up over
    // the top) in nine moves, one per slice, then a hold.
    const double landed = now();
    window_->dispatchTouch(1, TouchPhase::Began, onRecord(180, 60));
    EXPECT_TRUE(deck->isHandOnTurntable());
    const double from = heardAt(landed);
    run(0.3);
    EXPECT_NEAR(heardAt(now()) - from, 0.0, 0.005) << "the hand holds the record where it landed";
    int step = 0;
    run(0.5, [&](double) {
        if (step < 9) window_->dispatchTouch(1, TouchPhase::Moved, onRecord(180 + 10 * ++step, 60));
    });
    EXPECT_NEAR(heardAt(now()) - from, 0.45, 0.005) << "90 degrees is 0.45 s of the record";

    window_->dispatchTouch(1, TouchPhase::Ended, onRecord(270, 60));
    EXPECT_FALSE(deck->isHandOnTurntable());
    const double lifted = now();
    run(1.0);
    EXPECT_NEAR((heardAt(lifted + 1.0) - heardAt(lifted + 0.3)) / 0.7, 1.0, 0.002) << "at the deck's rate";
}

TEST_F(RecordPlayerTouchTest, ASecondFingerHoldsTheModifierUntilItLifts) {
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    window_->dispatchTouch(1, TouchPhase::Began, onRecord(180, 60));
    EXPECT_FALSE(actions.modifier());
    window_->dispatchTouch(2, TouchPhase::Began, onRecord(0, 40));
    EXPECT_TRUE(actions.modifier());
    window_->dispatchTouch(2, TouchPhase::Ended, onRecord(0, 40));
    EXPECT_FALSE(actions.modifier());
    window_->dispatchTouch(1, TouchPhase::Ended, onRecord(180, 60));
    EXPECT_FALSE(model.turntable1()->isHandOnTurntable());
}

TEST_F(RecordPlayerTouchTest, TheTempoSliderAtTheTopTurnsTheRecordTenPercentFaster) {
    auto* slider = dynamic_cast<Slider*>(screen_->turntableViewController(1)->view()->viewWithTag(403));
    ASSERT_NE(slider, nullptr);
    // From the knob to well above the slider's top, in window points.
    const Rect thumb = slider->thumbRect();
    const Point knob =
        slider->convertPoint({thumb.origin.x + thumb.size.width / 2, thumb.origin.y + thumb.size.height / 2}, nullptr);
    const Point corners[] = {
        slider->convertPoint({0, 0}, nullptr),
        slider->convertPoint({slider->bounds().size.width, slider->bounds().size.height}, nullptr)};
    const double top = std::min(corners[0].y, corners[1].y) - 100;
    window_->dispatchTouch(1, TouchPhase::Began, knob);
    for (int step = 1; step <= 10; ++step)
        window_->dispatchTouch(1, TouchPhase::Moved, {knob.x, knob.y + (top - knob.y) * step / 10});
    window_->dispatchTouch(1, TouchPhase::Ended, {knob.x, top});
    Ref<Turntable> deck = model.turntable1();
    EXPECT_NEAR(deck->masterSpeed(), 1.10f, 1e-4f) << "the top of the registered range";

    // Playing, the drawn record turns 200° per second of audio: 220° per second of clock.
    deck->setIsPlaying(true);
    run(0.2);
    MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
    const double from = record.vinylRotation();
    run(0.5);
    const double turned = std::remainder(record.vinylRotation() - from, 360.0);
    EXPECT_NEAR(std::abs(turned) / 0.5, 220, 2);
}

TEST_F(RecordPlayerTouchTest, ALoadingDeckTakesNoScratchButOneBegunBeforeStillEndsOnTheLift) {
    Ref<Turntable> deck = model.turntable1();
    MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
    const std::string other = (home.dir() / "other.wav").string();
    writeRamp(other, 2, kRampPerSecond);
    auto beginLoad = [&] {  // as the song loader begins one
        deck->setLoading(true);
        deck->song()->setLoadingSuccess(false);
        deck->song()->setURL(Value(Url::fileURL(other)));
        ASSERT_EQ(record.songLoadingStatus(), 2);
    };
    struct Case {
        const char* name;
        bool loadFirst;
    };
    for (const Case& c : {Case{"touched while loading", true}, Case{"loaded while held", false}}) {
        load(1, (home.dir() / "ramp.wav").string());
        run(0.02);
        ASSERT_EQ(record.songLoadingStatus(), 1) << c.name;
        if (c.loadFirst) beginLoad();
        window_->dispatchTouch(1, TouchPhase::Began, onRecord(180, 60));
        EXPECT_EQ(deck->isHandOnTurntable(), !c.loadFirst) << c.name;
        if (!c.loadFirst) beginLoad();
        window_->dispatchTouch(1, TouchPhase::Moved, onRecord(200, 60));
        window_->dispatchTouch(1, TouchPhase::Ended, onRecord(200, 60));
        EXPECT_FALSE(deck->isHandOnTurntable()) << c.name << ": the lift lets go";
        EXPECT_EQ(record.scratchingStatus(), 2) << c.name;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0));
    }
}

TEST_F(RecordPlayerTouchTest, TheDraggedArmSetsTheStartAndTheStartedDeckIsHeardFromThere) {
    // A stopped 200-s song at 50 s; a lower rate keeps the file small.
    constexpr double kSongSeconds = 200, kPerSecond = 0.5 / kSongSeconds;
    const std::string path = (home.dir() / "long-ramp.wav").string();
    std::string error;
    ASSERT_TRUE(writeAudioFile(
        path, {11025, 2}, 11025 * 200,
        [](std::int64_t i, float* f) { f[0] = f[1] = static_cast<float>(kPerSecond * double(i) / 11025); }, &error))
        << error;
    load(1, path);
    Ref<Turntable> deck = model.turntable1();
    run(0.1);  // the load settles
    deck->setIsPlaying(false);
    deck->setStartPosition(50);
    run(0.1);
    ASSERT_NEAR(deck->currentAudioTime(), 50, 0.01);

    // Half the arm's sweep is half the song: 150 s, synchronized with the record's angle.
    const Point grab = onArm(0), turned = onArm(13.5);  // the arm's circle follows the drag
    window_->dispatchTouch(1, TouchPhase::Began, grab);
    EXPECT_TRUE(deck->isNeedleDragged());
    EXPECT_FALSE(deck->isHandOnTurntable()) << "the arm, not the record";
    window_->dispatchTouch(1, TouchPhase::Moved, turned);
    EXPECT_NEAR(deck->needlePosition(), 150.8, 0.01);
    run(0.05);
    window_->dispatchTouch(1, TouchPhase::Ended, turned);
    EXPECT_FALSE(deck->isNeedleDragged());
    EXPECT_NEAR(deck->startPosition(), 150.8, 0.01);

    // Until the engine renders again it reports the old time. The screen's
    // refreshes drive the decks in turn, so two of them update deck 1 once:
    // its next two updates draw the dropped arm over the stale time, the third
    // the time the deck reports.
    MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
    ASSERT_NEAR(deck->currentAudioTime(), 50, 0.01);
    const float dropped = record.needleRotation();
    const float stale = record.configuration()->needleRange().location +
                        deck->currentAudioTime() / 200.0f * record.configuration()->needleRange().length;
    ASSERT_GT(std::abs(dropped - stale), 10);
    auto drawnDegrees = [&] {
        const AffineTransform t = record.needle()->transform();
        return std::remainder(std::atan2(t.b, t.a) * 180 / std::numbers::pi, 360.0);
    };
    for (const float expected : {dropped, dropped, stale}) {
        for (int refresh = 0; refresh < 2; ++refresh) screen_->displayLinkCallback(nullptr);
        EXPECT_NEAR(std::remainder(record.needleRotation() - expected, 360.0), 0, 1e-3);
        EXPECT_NEAR(std::remainder(drawnDegrees() - expected, 360.0), 0, 1e-3);
    }

    deck->setIsPlaying(true);
    const double started = now();
    run(0.6);
    const double gain = (sampleAt(started + 0.55) - sampleAt(started + 0.25)) / 0.3;
    ASSERT_GT(gain, 0.5 * kPerSecond);
    EXPECT_NEAR(sampleAt(started + 0.5) / gain - 0.5, 150.8, 0.02) << "heard from the drop";
}

TEST_F(RecordPlayerTouchTest, AnArmDragAcrossThePivotsAxisMovesTheTimeByTheWrappedAngleOnly) {
    MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
    const Point pivot = record.configuration()->needleCenter();
    Ref<Turntable> deck = model.turntable1();
    deck->setStartPosition(0.5);
    run(0.05);
    auto at = [&](double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        return record.convertPoint({pivot.x + 60 * std::cos(a), pivot.y + 60 * std::sin(a)}, nullptr);
    };
    window_->dispatchTouch(1, TouchPhase::Began, record.convertPoint(record.needleClickableCenter(), nullptr));
    ASSERT_TRUE(deck->isNeedleDragged());
    // The arm hangs below its pivot: a swing up to the axis is a turn back of
    // more than the sweep (the start), and the crossing only 2° more.
    for (double degrees : {1.0, 359.0}) {
        window_->dispatchTouch(1, TouchPhase::Moved, at(degrees));
        EXPECT_LT(deck->needlePosition(), 2) << degrees << "°: not a turn of 358° to the song's end";
    }
    window_->dispatchTouch(1, TouchPhase::Ended, at(359));
    EXPECT_FALSE(deck->isNeedleDragged());
}

// Deck 1 holds a named track; a long press on deck 2's library button and
// its menu's "Double" put the same track on deck 2, shown by its labels and
// heard from it.
TEST_F(RecordPlayerTouchTest, DoubleFromTheLibraryButtonsMenuPutsTheOtherDecksTrackOnThisDeck) {
    Ref<Turntable> one = model.turntable1(), two = model.turntable2();
    Ref<MXTFileTrack> track = MXTFileTrack::trackWithURL(Url::fileURL((home.dir() / "ramp.wav").string()));
    ASSERT_TRUE(track);
    track->setAttribute(kTrackArtistKey, Value("Ramp Artist"));
    track->setAttribute(kTrackNameKey, Value("Rising"));
    one->song()->setLoadingSuccess(false);
    ASSERT_TRUE(QOSongLoader::loadMediaObject(Value(track), one.get(), false));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return one->song()->loadingSuccess(); }, 10.0));
    ASSERT_EQ(one->display()->title(), "Ramp Artist - Rising");
    one->setIsPlaying(true);
    run(0.1);

    View& button = *screen_->turntableViewController(2)->turntableView()->libraryButton();
    const Point press = button.convertPoint({button.bounds().size.width / 2, button.bounds().size.height / 2}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, press);
    run(LongPressGestureRecognizer::kMinimumPressDuration + 0.1);
    window_->dispatchTouch(1, TouchPhase::Ended, press);
    View* bar = EditMenu::shared().barView();
    ASSERT_TRUE(bar && EditMenu::shared().isMenuVisible());
    View* item = nullptr;
    for (const auto& b : bar->subviews().front()->subviews())
        if (static_cast<Button&>(*b).currentTitle() == "Double") item = b.get();
    ASSERT_NE(item, nullptr) << "the menu offers the other deck's track";
    const Point tap = item->convertPoint({5, 5}, nullptr);
    window_->dispatchTouch(1, TouchPhase::Began, tap);
    window_->dispatchTouch(1, TouchPhase::Ended, tap);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return two->song()->loadingSuccess(); }, 10.0));
    EXPECT_FALSE(EditMenu::shared().isMenuVisible());
    EXPECT_EQ(two->display()->title(), "Ramp Artist - Rising");

    // Deck 2 alone, from 3 s set in the turn its load was reported: its
    // labels show the track and its time, and the ramp is heard from there.
    one->setIsPlaying(false);
    model.mixer()->setMasterCrossfade(1.0f);
    two->setStartPosition(3.0f);
    two->setIsPlaying(true);
    const double started = now();
    run(1.2);
    const double gain = (sampleAt(started + 1.1) - sampleAt(started + 0.6)) / 0.5;
    ASSERT_GT(gain, 0.5 * kRampPerSecond);
    EXPECT_NEAR(sampleAt(started + 1.0) / gain - 1.0, 3.0, 0.02) << "heard from deck 2's start";
    window_->setCollectsTextRuns(true);
    window_->renderFrame();
    const View& deck = *screen_->turntableViewController(2)->view();
    const Rect area = deck.convertRect(deck.bounds(), nullptr);
    auto shown = [&](const std::string& text) {
        const auto& runs = window_->textRuns();
        return std::any_of(runs.begin(), runs.end(), [&](const TextRun& run) {
            return run.text == text && area.contains(run.box.origin) &&
                   area.contains({run.box.maxX() - 1, run.box.maxY() - 1});
        });
    };
    EXPECT_TRUE(shown("Ramp Artist - Rising"));
    EXPECT_TRUE(shown("00:04"));
}

}  // namespace
}  // namespace mixlo::test
