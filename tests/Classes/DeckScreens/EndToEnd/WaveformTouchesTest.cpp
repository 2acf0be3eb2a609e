// SPDX-License-Identifier: GPL-3.0-or-later
// Fingers on the landscape screen's waveform strips, through the window,
// with the application's action model and the whole engine rendered on the
// same manual clock. Deck 1 plays a ramp, so the output tells which second
// of the file is heard: a tap on the strip is heard at its place along the
// track (drawn to a nearby cue point, or kept on the beat while playing),
// and a drag on a zoomed strip scratches the deck. The large waveform's slip
// panel switches wave slip, under which a held beat slice comes back where
// the deck would have been.
#include <cmath>

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTWaveformViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/ToolsScreens/ToolsScreenClasses.h"
#include "Classes/Waveforms/QOWaveformsZoomingController.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/DeckScreens/EndToEnd/ShownLandscape.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

constexpr double kRampSeconds = 20.0;
constexpr double kRampPerSecond = 0.5 / kRampSeconds;

class WaveformTouchesTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
        RenderedEngine::SetUp();
        registerDeckScreenClasses();
        registerTransformerClasses();
        registerBindingClasses();
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        setScreenScale(1);
        FrameClock::setMain(&frames_);
        model.mixer()->setMasterCrossfade(0.0f);
        const std::string path = (home.dir() / "ramp.wav").string();
        writeRamp(path, kRampSeconds, kRampPerSecond);
        load(1, path);
        // The root registers itself as it loads; the strips' scratching goes to it.
        root_ = make<MXTMainViewController>();
        root_->view();
        window_ = makeWindow({1024, 768}, 1);
        screen_ = showLandscape(*window_);
        refresh();
        // The output value per second of file, from a moment of play.
        Ref<Turntable> deck = model.turntable1();
        deck->setIsPlaying(true);
        run(0.5);
        gain_ = (sampleAt(0.45) - sampleAt(0.1)) / 0.35;
        ASSERT_GT(gain_, 0.5 * kRampPerSecond);
        deck->setIsPlaying(false);
        run(0.1);
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        screen_ = nullptr;
        window_ = nullptr;
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        root_ = nullptr;
        FrameClock::setMain(nullptr);
        RenderedEngine::TearDown();
    }
    void refresh() {
        screen_->displayLinkCallback(nullptr);
        screen_->displayLinkCallback(nullptr);
    }
    double heardAt(double seconds) const { return sampleAt(seconds) / gain_; }
    Rect stripRect() const {
        MXWaveFormView& strip = *screen_->turntable1WaveForm();
        return strip.convertRect(strip.bounds(), nullptr);
    }
    Point onStrip(double fraction) const {
        const Rect r = stripRect();
        return {r.origin.x + r.size.width * fraction, r.origin.y + r.size.height / 2};
    }
    void tap(View& view) { tap(view.convertPoint(view.bounds().center(), nullptr)); }
    void tap(Point p) {
        window_->dispatchTouch(1, TouchPhase::Began, p);
        window_->dispatchTouch(1, TouchPhase::Ended, p);
    }
    static Button* findButton(View& in, const std::string& title) {
        if (auto* b = dynamic_cast<Button*>(&in); b && b->titleForState(ControlStateNormal) == title) return b;
        for (const Ref<View>& sub : in.subviews())
            if (Button* found = findButton(*sub, title)) return found;
        return nullptr;
    }
    QOWaveformsZoomingController& strip1() const {
        return dynamic_cast<QOWaveformsZoomingController&>(*screen_->turntable1WaveForm()->waveformController());
    }
    Point onRecord() const {
        MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
        const Point c = record.convertPoint(record.vinylCenter(), nullptr);
        return {c.x - 60, c.y};
    }
    // Refreshes at 60 Hz over `seconds` of rendered time.
    void refreshFor(double seconds, const std::function<void()>& perFrame = nullptr) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 60);
            refresh();
            if (perFrame) perFrame();
        }
    }

    FrameClock frames_{60};
    Ref<MXTMainViewController> root_;
    Ref<Window> window_;
    Ref<MXTLandscapeViewController> screen_;
    double gain_ = 1.0;
};

TEST_F(WaveformTouchesTest, ATapOnTheStripIsHeardAtItsPlaceAlongTheTrack) {
    Ref<Turntable> deck = model.turntable1();
    const double perPoint = kRampSeconds / stripRect().size.width;
    struct Case {
        const char* what;
        double cue;
        bool playing;
        double expected;
    } cases[] = {
        {"a stopped deck: half the track", 0, false, kRampSeconds / 2},
        {"a cue 10 points away draws the tap", kRampSeconds / 2 + 10 * perPoint, false,
         kRampSeconds / 2 + 10 * perPoint},
        {"one 30 points away does not", kRampSeconds / 2 + 30 * perPoint, false, kRampSeconds / 2},
        // Playing 1.3 s in, 0.7 s before its downbeat at 2 s: the downbeat
        // nearest to 10 s, 0.7 s early.
        {"a playing deck keeps its beat phase", 0, true, 9.3},
    };
    for (const Case& c : cases) {
        setGridAt120Bpm(*deck->song(), 48);
        deck->song()->setCuePoint(float(c.cue), 1);
        deck->setStartPosition(0);
        deck->setIsPlaying(c.playing);
        run(c.playing ? 1.3 : 0.1);
        tap(onStrip(0.5));
        const double tapped = now();
        deck->setIsPlaying(true);
        run(0.5);
        EXPECT_NEAR(heardAt(now()), c.expected + (now() - tapped), 0.01) << c.what;
        deck->setIsPlaying(false);
        run(0.05);
    }
}

// The hand on the record zooms the strip into the detail; within the second
// after it leaves, a drag along the strip scratches: the deck stands while
// the finger rests and follows the finger when it moves.
TEST_F(WaveformTouchesTest, ADragOnTheZoomedStripScratchesTheDeck) {
    Ref<Turntable> deck = model.turntable1();
    deck->setStartPosition(5.0f);
    deck->setIsPlaying(true);
    window_->dispatchTouch(2, TouchPhase::Began, onRecord());
    refreshFor(0.45);
    ASSERT_EQ(strip1().zoomFactor(), 1.0f);
    window_->dispatchTouch(2, TouchPhase::Ended, onRecord());
    refreshFor(0.1);

    const Point start = onStrip(0.5);
    window_->dispatchTouch(1, TouchPhase::Began, start);
    int step = 0;
    refreshFor(0.1, [&] {
        if (step < 3) window_->dispatchTouch(1, TouchPhase::Moved, {start.x + 2 * ++step, start.y});
    });
    ASSERT_TRUE(deck->isHandOnTurntable()) << "the drag scratches";
    refreshFor(0.3);
    const double held = heardAt(now());
    refreshFor(0.3);
    EXPECT_NEAR(heardAt(now()), held, 0.005) << "a resting finger holds the deck";

    const Point from{start.x + 6, start.y};
    step = 0;
    refreshFor(0.3, [&] {
        if (step < 12) window_->dispatchTouch(1, TouchPhase::Moved, {from.x + 10 * ++step, from.y});
    });
    refreshFor(0.2);
    const double moved = heardAt(now()) - held;
    EXPECT_GT(std::fabs(moved), 0.1) << "the deck follows the finger";
    step = 0;
    refreshFor(0.3, [&] {
        if (step < 12) window_->dispatchTouch(1, TouchPhase::Moved, {from.x + 120 - 10 * ++step, from.y});
    });
    refreshFor(0.2);
    EXPECT_NEAR(heardAt(now()), held, 0.05) << "and back where the drag began";
    window_->dispatchTouch(1, TouchPhase::Ended, from);
    EXPECT_FALSE(deck->isHandOnTurntable());
}

// Too short a song keeps its strip on the overview under the hand.
TEST_F(WaveformTouchesTest, OnlyASongOfTwoSecondsOrMoreZoomsUnderTheHand) {
    Ref<Turntable> deck = model.turntable1();
    for (float duration : {1.9f, 2.0f}) {
        deck->song()->setDuration(duration);
        window_->dispatchTouch(2, TouchPhase::Began, onRecord());
        ASSERT_TRUE(deck->isHandOnTurntable());
        refreshFor(0.45);
        EXPECT_EQ(strip1().zoomFactor(), duration >= 2.0f ? 1.0f : 0.0f) << duration << " s";
        window_->dispatchTouch(2, TouchPhase::Ended, onRecord());
        refreshFor(1.7);
        EXPECT_EQ(strip1().zoomFactor(), 0.0f);
    }
}

// The SLIP button on the large waveform opens the downbeat panel with every
// control; its WAVE SLIP switches the deck's wave slip, so a beat slice held
// on the detail in slice mode runs the deck on silently and lets it go
// where it would have been. Off again, the deck plays on from the slice.
// The switches light (their titles drawn in the selected colour) while on.
TEST_F(WaveformTouchesTest, TheSlipPanelsWaveSlipBringsAHeldSliceBackWhereTheDeckWouldHaveBeen) {
    registerToolsScreenClasses();
    // As the application delegate does at launch: a bound control shows the state the action names.
    QOTMidiModelController& bindings = *QOTMidiModelController::sharedInstance();
    bindings.setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
    struct ResetSource {
        ~ResetSource() { QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr); }
    } resetSource;
    window_->compositor().setRecordsTextRuns(true);
    // The drawn colour of a switch's title: the selected state's blue or the plain grey.
    auto lit = [this](const char* title) {
        window_->renderFrame();
        const std::vector<TextRun> runs = window_->compositor().visibleTextRuns();
        const TextRun* run = findTextRun(runs, title);
        return run && run->color[2] > 0.99 && run->color[0] < 0.5;
    };
    auto press = [](Control& control) {
        control.sendActionsForControlEvents(ControlEventTouchDown);
        control.sendActionsForControlEvents(ControlEventTouchUpInside);
    };
    Ref<Turntable> deck = model.turntable1();
    setGridAt120Bpm(*deck->song(), 48);
    auto popovers = make<AppPopoverPresenter>();
    popovers->setRootViewController(screen_.get());
    AppPopoverPresenter::setCurrent(popovers.get());
    screen_->showWaveformView(true, false);
    refreshFor(0.1);
    MXTWaveformViewController& waveform = *screen_->waveformViewController(1);
    Button* slipButton = findButton(*waveform.view(), "SLIP");
    auto* mode = dynamic_cast<Control*>(waveform.view()->viewWithTag(MXTWaveformViewController::kWaveformModeTag));
    ASSERT_TRUE(slipButton && mode);
    tap(*mode);
    ASSERT_TRUE(mode->isSelected()) << "slice mode";

    struct Case {
        const char* what;
        bool waveSlip;
    } cases[] = {{"wave slip on: back where it would have been", true}, {"off: on from the slice", false}};
    for (const Case& c : cases) {
        tap(*slipButton);
        refreshFor(0.5);  // the popover fades in
        PopoverController* popover = popovers->currentPopoverController();
        ASSERT_TRUE(popover && popover->contentViewController()) << c.what;
        ViewController& panel = *popover->contentViewController();
        EXPECT_EQ(panel.interfaceName(), MXTWaveformViewController::kSlipModePanelNibName);
        auto* waveSlip = dynamic_cast<Control*>(panel.view()->viewWithTag(9));
        ASSERT_TRUE(waveSlip && panel.view()->viewWithTag(8)) << "both slip switches";
        auto* deckSlip = dynamic_cast<Control*>(panel.view()->viewWithTag(8));
        EXPECT_EQ(lit("WAVE SLIP"), !c.waveSlip) << c.what << ": as it was before the press";
        press(*waveSlip);
        ASSERT_EQ(deck->waveSlip(), c.waveSlip) << c.what;
        EXPECT_EQ(waveSlip->isSelected(), c.waveSlip) << c.what;
        EXPECT_EQ(lit("WAVE SLIP"), c.waveSlip) << c.what;
        // Deck slip switches on and off by itself and shows it.
        press(*deckSlip);
        EXPECT_TRUE(deck->deckSlip() && deckSlip->isSelected() && lit("DECK SLIP")) << c.what;
        press(*deckSlip);
        EXPECT_FALSE(deck->deckSlip() || deckSlip->isSelected() || lit("DECK SLIP")) << c.what;
        deck->setWaveSlip(c.waveSlip);  // turning deck slip off takes wave slip with it
        popovers->dismissPopoverAnimated(false);

        // Playing 0.1 s into the bar from 4 s, a finger holds beat 3 (5 s) for a second.
        deck->setStartPosition(4.0f);
        deck->setIsPlaying(true);
        refreshFor(0.1);
        const double started = now() - 0.1;
        const Rect r = waveform.waveformView()->convertRect(waveform.waveformView()->bounds(), nullptr);
        const Point third{r.origin.x + r.size.width * 0.625, r.origin.y + r.size.height / 2};
        window_->dispatchTouch(3, TouchPhase::Began, third);
        const double pressed = now();
        refreshFor(0.3);
        EXPECT_NEAR(heardAt(now()), 5.0 + (now() - pressed), 0.03) << c.what << ": the slice is heard";
        refreshFor(0.7);
        window_->dispatchTouch(3, TouchPhase::Ended, third);
        const double released = now();
        refreshFor(0.3);
        const double expected = c.waveSlip ? 4.0 + (now() - started) : 5.0 + (now() - pressed);
        EXPECT_NEAR(heardAt(now()), expected, 0.03) << c.what << " (released " << now() - released << " s ago)";
        deck->setIsPlaying(false);
        refreshFor(0.1);
    }
    AppPopoverPresenter::setCurrent(nullptr);
}

}  // namespace
}  // namespace mixlo::test
