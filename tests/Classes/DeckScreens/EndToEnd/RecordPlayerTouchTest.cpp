// SPDX-License-Identifier: GPL-3.0-or-later
// Fingers on the landscape screen's record players, through the window, with
// the application's action model and the whole engine rendered on the same
// manual clock: a drag on deck 1's record is heard as the ramp file's
// position moved by the turn, and a second finger holds the modifier.
#include <cmath>
#include <numbers>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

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
        ClassRegistry::shared().registerClass(QOMidiModel::staticClassInfo());
        setScreenScale(1);
        FrameClock::setMain(&frames_);
        model.mixer()->setMasterCrossfade(0.0f);
        const std::string path = (home.dir() / "ramp.wav").string();
        writeRamp(path, kRampSeconds, kRampPerSecond);
        load(1, path);
        window_ = makeWindow({1024, 768}, 1);
        screen_ = make<MXTLandscapeViewController>();
        screen_->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(screen_->view()));
        screen_->beginAppearanceTransition(true, false);
        screen_->endAppearanceTransition();
    }
    void TearDown() override {
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");  // links hold their controllers
        screen_ = nullptr;
        window_ = nullptr;
        FrameClock::setMain(nullptr);
        RenderedEngine::TearDown();
    }
    // A window point on deck 1's record: `degrees` clockwise from +x about its centre.
    Point onRecord(double degrees, double radius) const {
        MXScratchingInterface& record = *screen_->turntableViewController(1)->turntableView();
        const Point c = record.convertPoint(record.vinylCenter(), nullptr);
        const double a = degrees * std::numbers::pi / 180;
        return {c.x + radius * std::cos(a), c.y + radius * std::sin(a)};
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

}  // namespace
}  // namespace mixlo::test
