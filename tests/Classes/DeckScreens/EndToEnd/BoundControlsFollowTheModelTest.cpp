// SPDX-License-Identifier: GPL-3.0-or-later
// The landscape screen's controls, bound as the application binds them:
// the crossfader shows a crossfade that a controller or a key path set (its
// knob is drawn where the mixer's value puts it), and a deck's key lock
// button switches the deck's key lock and shows it.
#include <functional>

#include "Classes/App/AllClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/DeckScreens/EndToEnd/ShownLandscape.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/ModelTestRig.h"

namespace mixlo::test {
namespace {

class BoundControlsFollowTheModelTest : public UiTest {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        UiTest::SetUp();
        registerAllClasses();
        resetModel();
        // As the application delegate does at launch: a bound control shows the state the action names.
        QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
        actions.setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        actions.setStateFlippedSource(&QOMidiModelMetadata::stateIsFlippedForBinding);
        window_ = makeWindow({1024, 768}, 1);
        screen_ = showLandscape(*window_);
    }
    void TearDown() override {
        screen_->beginAppearanceTransition(false, false);
        screen_->endAppearanceTransition();
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");  // links hold their controllers
        screen_ = nullptr;
        window_ = nullptr;
        QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
        actions.setStateKeyPathSource(nullptr);
        actions.setStateFlippedSource(nullptr);
        UiTest::TearDown();
    }
    MXTMixerSlider& crossfader() { return dynamic_cast<MXTMixerSlider&>(*screen_->view()->viewWithTag(300)); }
    // The window pixel at the centre of the knob as the fader would place it at `value`.
    std::pair<int, int> knobCentreAt(double value) {
        MXTMixerSlider& fader = crossfader();
        const Rect track = fader.trackRect(), knob = fader.thumbRect();
        const double x = track.minX() + knob.size.width / 2 + value * (track.size.width - knob.size.width);
        const Point p = fader.convertPoint({x, knob.midY()}, nullptr);
        return {int(p.x), int(p.y)};
    }

    EngineTestHome home_;
    TempFolder folder_;
    Ref<Window> window_;
    Ref<MXTLandscapeViewController> screen_;
};

TEST_F(BoundControlsFollowTheModelTest, TheKnobIsDrawnWhereTheCrossfadeWasSet) {
    window_->renderFrame();
    const auto centre = knobCentreAt(0.5);
    const auto knob = renderPng(*window_, folder_)->rgb(centre.first, centre.second);
    QOMidiModel& actions = QOMidiModel::applicationMidiModel();
    struct Case {
        const char* how;
        std::function<void()> set;
        float value;
    } cases[] = {
        {"the action by key path", [&] { actions.setValueForKeyPath(Value(0.2 * 127), "mixer.crossfade"); }, 0.2f},
        {"a press of the left button", [&] { actions.setValueForKeyPath(Value(127), "mixer.crossfadeLeft"); }, 0},
        {"the mixer itself", [] { MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.85f); }, 0.85f},
    };
    double was = 0.5;
    for (const Case& c : cases) {
        c.set();
        ASSERT_FLOAT_EQ(MXModel::sharedMXModel().mixer()->masterCrossfade(), c.value) << c.how;
        EXPECT_FLOAT_EQ(crossfader().value(), c.value) << c.how;
        settleFrames(*window_, 3);
        auto frame = renderPng(*window_, folder_);
        const auto now = knobCentreAt(c.value), before = knobCentreAt(was);
        EXPECT_THAT(frame->rgb(now.first, now.second), ColorNear(knob, 2)) << c.how << ": the knob moved there";
        EXPECT_THAT(frame->rgb(before.first, before.second), ::testing::Not(ColorNear(knob, 2)))
            << c.how << ": and left where it was";
        was = c.value;
    }
}

TEST_F(BoundControlsFollowTheModelTest, ATapOnKeyLockSwitchesTheDecksKeyLockAndTheButtonShowsIt) {
    View* button = screen_->turntableViewController(1)->view()->viewWithTag(402);
    ASSERT_NE(button, nullptr);
    const Point centre =
        button->convertPoint({button->bounds().size.width / 2, button->bounds().size.height / 2}, nullptr);
    Ref<Turntable> deck = MXModel::sharedMXModel().turntable1();
    const bool before = deck->preservesPitch();
    for (bool expected : {!before, before}) {
        window_->dispatchTouch(1, TouchPhase::Began, centre);
        window_->dispatchTouch(1, TouchPhase::Ended, centre);
        RunLoop::main().runUntil([] { return false; }, 0.05);
        EXPECT_EQ(deck->preservesPitch(), expected);
        EXPECT_EQ(static_cast<Control*>(button)->isSelected(), expected);
    }
}

}  // namespace
}  // namespace mixlo::test
