// SPDX-License-Identifier: GPL-3.0-or-later
// The tempo page from its shipped file with the application's action model
// and the whole engine: what its controls send and what they show of the deck.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/Audio/Sync/MXSyncController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/Song.h"
#include "Classes/ToolsScreens/MXTBPMToolViewController.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "Classes/Widgets/MXTSyncButton.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Slider.h"
#include "tests/Classes/ToolsScreens/Engine/ToolScreenEngine.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {
namespace {

class BPMToolTest : public ToolScreenEngine {
protected:
    void SetUp() override {
        ToolScreenEngine::SetUp();
        window_ = makeWindow({512, 548}, 1);
    }
    void TearDown() override {
        tool_ = nullptr;
        window_ = nullptr;
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        ToolScreenEngine::TearDown();
    }
    void show(int deck = 1) {
        tool_ = make<MXTBPMToolViewController>(deck, 0);
        tool_->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(tool_->view()));
        tool_->beginAppearanceTransition(true, false);
        tool_->endAppearanceTransition();
    }
    View* tagged(int tag) { return tool_->view()->viewWithTag(tag); }
    void touch(int tag) {
        View& v = *tagged(tag);
        const Point centre = v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr);
        window_->dispatchTouch(1, TouchPhase::Began, centre);
        window_->dispatchTouch(1, TouchPhase::Ended, centre);
    }
    // Clicks on one channel only, so each deck is told apart in the mix; the
    // deck's song gets the grid the clicks follow.
    void loadClicks(int deck, double bpm, double firstBeat) {
        const std::string path = (home.dir() / ("clicks" + std::to_string(deck) + ".wav")).string();
        const double period = 60.0 / bpm;
        const int channel = deck - 1;
        writeFile(path, 40.0, [&](std::int64_t i, float* frame) {
            const double t = static_cast<double>(i) / kRate - firstBeat;
            frame[channel] = t < 0.0 ? 0.0f : clickSample(t - period * std::floor(t / period));
            frame[1 - channel] = 0.0f;
        });
        load(deck, path);
        Array beats;
        for (double t = firstBeat; t < 40.0; t += period) beats.push_back(Value(static_cast<float>(t)));
        Ref<Song> song = model.turntableNumber(deck)->song();
        song->setBeats(Value(beats));
        song->setTimeSignatureIndex(4);
        song->setFirstDownBeatIndex(0);
        song->setBpm(static_cast<float>(bpm));
    }
    Slider& slider(int tag) { return dynamic_cast<Slider&>(*tagged(tag)); }

    Ref<Window> window_;
    Ref<MXTBPMToolViewController> tool_;
};

TEST_F(BPMToolTest, TheTempoSliderSendsTheSpeedInvertedAndThePickupShowsOnlyWhileActive) {
    show();
    Slider& tempo = slider(1);
    EXPECT_EQ(tempo.bounds().size, (Size{126, 44})) << "unturned, upright on screen";
    tempo.setValue(0.25);
    tempo.sendActionsForControlEvents(ControlEventValueChanged);
    // Actions take controller values, 0 to 127.
    QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(0.75 * 127), "turntable2.speed");
    const float shown = model.turntable2()->effect("tempo")->currentValue();
    EXPECT_NE(shown, model.turntable2()->effect("tempo")->defaultValue());
    EXPECT_EQ(model.turntable1()->effect("tempo")->currentValue(), shown) << "0.25 on the slider is 0.75 sent";

    Slider& pickup = slider(8);
    EXPECT_TRUE(pickup.isHidden()) << "no pickup under way";
    model.setValueForKeyPath(Value(0.25f), "turntable1.pickupState.speed.value");
    model.setValueForKeyPath(Value(true), "turntable1.pickupState.speed.active");
    EXPECT_FALSE(pickup.isHidden());
    EXPECT_NEAR(pickup.value(), 0.75, 1e-6);
    model.setValueForKeyPath(Value(false), "turntable1.pickupState.speed.active");
    EXPECT_TRUE(pickup.isHidden());
}

TEST_F(BPMToolTest, BendsWaitForASongTheProgressForTheGridAnalysisAndTheKeyForKeyDetection) {
    UserDefaults::standard().setObject(Value(true), "MXKeyDetectorEnabled");
    show();
    auto enabled = [&](int tag) { return dynamic_cast<Control&>(*tagged(tag)).isEnabled(); };
    EXPECT_FALSE(enabled(4));
    EXPECT_FALSE(enabled(5));
    const std::string path = (home.dir() / "tone.wav").string();
    writeFile(path, 2, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(1000, i, 0.25f); });
    load(1, path);
    EXPECT_TRUE(enabled(4));
    EXPECT_TRUE(enabled(5));

    for (bool analysing : {true, false}) {
        model.setValueForKeyPath(Value(analysing), "turntable1.song.processors.beatGridInfo.isProcessing");
        EXPECT_EQ(tagged(6)->isHidden(), !analysing);
    }
    for (bool detecting : {false, true}) {
        UserDefaults::standard().setObject(Value(detecting), "MXKeyDetectorEnabled");
        EXPECT_EQ(tagged(11)->isHidden(), !detecting);
    }
}

// Touched through the window: key lock toggles and shows the deck's key lock;
// a pitch bend holds the deck's speed above its tempo while the finger is down.
TEST_F(BPMToolTest, TheKeyLockAndBendButtonsActOnTheDeckWhenTouched) {
    DeviceProfile cores = DeviceProfile::tablet();
    cores.activeProcessorCount = 4;
    DeviceProfile::setCurrent(cores);
    show();
    const std::string path = (home.dir() / "tone.wav").string();
    writeFile(path, 4, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(1000, i, 0.25f); });
    load(1, path);
    Ref<Turntable> deck = model.turntable1();
    deck->setIsPlaying(true);
    auto centreOf = [&](int tag) {
        View& v = *tagged(tag);
        return v.convertPoint({v.bounds().midX(), v.bounds().midY()}, nullptr);
    };
    auto& keyLock = dynamic_cast<Control&>(*tagged(9));
    const bool before = deck->preservesPitch();
    for (bool locked : {!before, before}) {
        window_->dispatchTouch(1, TouchPhase::Began, centreOf(9));
        window_->dispatchTouch(1, TouchPhase::Ended, centreOf(9));
        EXPECT_EQ(deck->preservesPitch(), locked);
        EXPECT_EQ(keyLock.isSelected(), locked);
    }
    run(0.1);
    const float resting = deck->temporarySpeed();
    window_->dispatchTouch(1, TouchPhase::Began, centreOf(5));
    run(0.3);
    EXPECT_GT(deck->temporarySpeed(), resting) << "bent up while held";
    window_->dispatchTouch(1, TouchPhase::Ended, centreOf(5));
    run(1.0);
    EXPECT_FLOAT_EQ(deck->temporarySpeed(), resting) << "back once let go";
}

TEST_F(BPMToolTest, OneCoreHasNoKeyLockButtonAndTheKeyAlwaysShows) {
    DeviceProfile oneCore = DeviceProfile::tablet();
    oneCore.activeProcessorCount = 1;
    DeviceProfile::setCurrent(oneCore);
    UserDefaults::standard().setObject(Value(false), "MXKeyDetectorEnabled");
    show();
    EXPECT_EQ(tagged(9), nullptr);
    EXPECT_FALSE(tagged(11)->isHidden());
}

// Heard: the slider at 0.25 plays a 1 kHz tone at 1000 times the deck's
// tempo, the speed 0.75 gives when sent by key path.
TEST_F(BPMToolTest, TheTempoSlidersSpeedIsHeardInTheTonesPitch) {
    const std::string path = (home.dir() / "tone.wav").string();
    writeFile(path, 4, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(1000, i, 0.25f); });
    load(1, path);
    show();
    Ref<Turntable> deck = model.turntable1();
    deck->setPreservesPitch(false);
    Slider& tempo = slider(1);
    tempo.setValue(0.25);
    tempo.sendActionsForControlEvents(ControlEventValueChanged);
    const float speed = deck->masterSpeed();
    EXPECT_GT(std::fabs(speed - 1.0f), 0.01f) << "moved off the middle";
    deck->setIsPlaying(true);
    run(0.5);
    const std::size_t from = out[0].size();
    run(1.0);
    EXPECT_NEAR(zeroCrossingFrequency(out[0], kRate, from), 1000.0 * speed, 0.5);
}

// Deck 2's clicks (123 BPM) synced by its page's sync button to deck 1's
// (120): after eight bars they come at deck 1's tempo and on its clicks.
TEST_F(BPMToolTest, TheSyncButtonBringsItsDecksClicksOntoTheOtherDecksTempoAndBeats) {
    // Made at launch in the application: it tells the decks whether they can sync.
    Ref<MXSyncController> sync = MXSyncController::sharedSyncController();
    loadClicks(1, 120.0, 0.10);
    loadClicks(2, 123.0, 0.33);
    model.turntable1()->setIsPlaying(true);
    model.turntable2()->setIsPlaying(true);
    run(1.0);
    show(2);
    ASSERT_TRUE(dynamic_cast<Control&>(*tagged(3)).isEnabled());
    touch(3);
    run(16.0);
    const std::size_t measured = out[0].size();
    run(8.0);
    const std::vector<double> master = clickOnsets(out[0], measured), synced = clickOnsets(out[1], measured);
    ASSERT_GE(master.size(), 15u);
    ASSERT_GE(synced.size(), 15u);
    const double period = (synced.back() - synced.front()) / static_cast<double>(synced.size() - 1);
    EXPECT_NEAR(60.0 / period, 120.0, 0.02);
    std::vector<double> errors;
    for (double t : synced) {
        double nearest = 1e9;
        for (double m : master) nearest = std::min(nearest, std::fabs(m - t));
        errors.push_back(nearest);
    }
    std::sort(errors.begin(), errors.end());
    EXPECT_LT(errors[errors.size() / 2], 0.005) << "median";
    EXPECT_LT(errors.back(), 0.015) << "max";
}

// Enabled while the deck can sync; a connected button with a known tempo
// follows remote sync instead, and sends nothing when pressed.
TEST_F(BPMToolTest, TheSyncButtonIsEnabledByTheDecksSyncAndPressesTheSyncAction) {
    struct Case {
        bool canSync, connected;
        float bpm;
        bool remote, enabled;
    } cases[] = {
        {false, false, 120, true, false}, {true, false, 120, false, true}, {false, true, 120, true, true},
        {false, true, 120, false, false}, {false, true, 0, true, false},   {true, true, 0, false, true},
    };
    for (const Case& c : cases) {
        auto button = make<MXTSyncButton>();
        button->setIsConnected(c.connected);
        button->setCanSyncRemote(c.remote);
        button->setBpm(c.bpm);
        button->setCanSync(c.canSync);
        EXPECT_EQ(button->isEnabled(), c.enabled) << c.canSync << c.connected << c.bpm << c.remote;
    }

    show();
    auto& sync = dynamic_cast<MXTSyncButton&>(*tagged(3));
    EXPECT_EQ(sync.turntableNumber(), 1);
    EXPECT_FALSE(sync.isEnabled()) << "nothing to sync with";
    // Press and release, lifted inside and outside: the action's hold (which
    // would reset the tempo after a second) runs exactly while the finger is down.
    Ref<QOMidiTurntable> deck = QOMidiModel::applicationMidiModel().turntableNumber(1);
    for (unsigned lift : {ControlEventTouchUpInside, ControlEventTouchUpOutside}) {
        sync.sendActionsForControlEvents(ControlEventTouchDown);
        EXPECT_TRUE(deck->hasKeyDownTimer("resetSpeed")) << lift;
        sync.sendActionsForControlEvents(lift);
        EXPECT_FALSE(deck->hasKeyDownTimer("resetSpeed")) << lift;
    }
    sync.setIsConnected(true);
    sync.sendActionsForControlEvents(ControlEventTouchDown);
    EXPECT_FALSE(deck->hasKeyDownTimer("resetSpeed")) << "connected: nothing sent";
    sync.sendActionsForControlEvents(ControlEventTouchUpInside);
}

}  // namespace
}  // namespace mixlo::test
