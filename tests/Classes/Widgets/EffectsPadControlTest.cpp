// SPDX-License-Identifier: GPL-3.0-or-later
// The XY pad through a window's touches: what its three hidden controls
// report for positions, fingers taking over from each other and the lift.
#include <cmath>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo::test {
namespace {

class EffectsPadControlTest : public UiTest {
protected:
    // A 200×100 pad with insets of 26 at (50, 50) in a window; its three
    // controls written down as their bindings would see them.
    void SetUp() override {
        UiTest::SetUp();
        window_ = makeWindow({400, 300}, 1);
        pad_ = make<MXTEffectsPadControl>();
        pad_->setFrame({50, 50, 200, 100});
        pad_->setTouchInsets({26, 26, 26, 26});
        window_->addSubview(pad_);
        pad_->touchEventControl().addTarget(
            nullptr, [this](Control&) { presses_.push_back("down"); }, ControlEventTouchDown);
        pad_->touchEventControl().addTarget(
            nullptr, [this](Control&) { presses_.push_back("up"); }, ControlEventTouchUpInside);
        // Bound as a page binds it; the actions' model is absent, so nothing is sent.
        actions_->bindKey(&pad_->yEventControl(), "value", "turntable1.filter", true);
    }
    void TearDown() override {
        actions_->unbindFromMidiModel(pad_->yEventControl());
        UiTest::TearDown();
    }
    void touch(int finger, TouchPhase phase, Point inPad) {
        window_->dispatchTouch(finger, phase, pad_->convertPoint(inPad, nullptr));
    }
    double x() const { return pad_->xEventControl().value(); }
    double y() const { return pad_->yEventControl().value(); }

    Ref<Window> window_;
    Ref<MXTEffectsPadControl> pad_;
    std::vector<std::string> presses_;
    Ref<QOTMidiModelController> actions_ = QOTMidiModelController::sharedInstance();
};

TEST_F(EffectsPadControlTest, PositionsMapAcrossTheInsetAreaWithTheTopAsOneAndClampOutsideIt) {
    struct Case {
        Point at;
        double x, y;
    } cases[] = {
        {{26, 26}, 0.0, 1.0},    // the top-left inset corner
        {{174, 74}, 1.0, 0.0},   // the bottom-right one
        {{100, 50}, 0.5, 0.5},   // the middle
        {{63, 38}, 0.25, 0.75},  // (63 − 26) / 148, 1 − (38 − 26) / 48
        {{2, 2}, 0.0, 1.0},      // inside the pad, outside the inset area
        {{199, 99}, 1.0, 0.0},
    };
    for (const Case& c : cases) {
        touch(1, TouchPhase::Began, c.at);
        EXPECT_DOUBLE_EQ(x(), c.x) << c.at.x << "," << c.at.y;
        EXPECT_DOUBLE_EQ(y(), c.y) << c.at.x << "," << c.at.y;
        touch(1, TouchPhase::Ended, c.at);
    }
    // A finger dragged off the pad keeps driving it, clamped.
    touch(1, TouchPhase::Began, {100, 50});
    touch(1, TouchPhase::Moved, {-40, 300});
    EXPECT_EQ(x(), 0.0);
    EXPECT_EQ(y(), 0.0);
    touch(1, TouchPhase::Ended, {-40, 300});
}

TEST_F(EffectsPadControlTest, ASecondFingerTakesOverAndTheLiftRestoresTheStartAndTheMiddle) {
    pad_->xEventControl().setValue(0.3);
    touch(1, TouchPhase::Began, {26, 26});
    EXPECT_EQ(pad_->xStartValue(), 0.3);
    touch(2, TouchPhase::Began, {174, 74});
    EXPECT_EQ(x(), 1.0) << "the second finger drives";
    EXPECT_EQ(pad_->xStartValue(), 0.3) << "still the value from before the first finger";
    EXPECT_EQ(presses_, (std::vector<std::string>{"down", "down"}));
    touch(2, TouchPhase::Ended, {174, 74});
    EXPECT_EQ(x(), 0.0) << "the first finger drives again";
    EXPECT_EQ(y(), 1.0);
    EXPECT_EQ(presses_.size(), 2u) << "no release while a finger is down";
    touch(1, TouchPhase::Ended, {26, 26});
    EXPECT_EQ(presses_, (std::vector<std::string>{"down", "down", "up"}));
    EXPECT_EQ(x(), 0.3);
    EXPECT_EQ(y(), 0.5);
    EXPECT_EQ(pad_->activeTouch(), nullptr);
    EXPECT_EQ(pad_->touchIndicator().opacity(), 0.0);
}

TEST_F(EffectsPadControlTest, AnAxisWithoutRoomOrWithoutABindingStaysInTheMiddle) {
    pad_->setFrame({50, 50, 40, 100});  // narrower than its insets
    touch(1, TouchPhase::Began, {5, 26});
    EXPECT_EQ(x(), 0.5);
    EXPECT_EQ(y(), 1.0);
    EXPECT_FALSE(std::isnan(pad_->locationForValue({0.5, 0.5}).x));
    touch(1, TouchPhase::Ended, {5, 26});
    actions_->unbindFromMidiModel(pad_->yEventControl());
    pad_->setFrame({50, 50, 200, 100});
    touch(1, TouchPhase::Began, {26, 26});
    EXPECT_EQ(y(), 0.5) << "an unbound vertical axis";
    touch(1, TouchPhase::Ended, {26, 26});
}

TEST_F(EffectsPadControlTest, LeavingTheWindowMidTouchReleasesAndTheMarkerFollowsTheFinger) {
    touch(1, TouchPhase::Began, {100, 50});
    Layer* marker = &pad_->touchIndicator();
    ASSERT_NE(marker->superlayer(), nullptr);
    EXPECT_EQ(marker->opacity(), 1.0);
    EXPECT_EQ(marker->position(), pad_->layer().convertPoint({100, 50}, marker->superlayer()));
    pad_->removeFromSuperview();
    EXPECT_EQ(presses_, (std::vector<std::string>{"down", "up"}));
    EXPECT_EQ(y(), 0.5);
    EXPECT_EQ(marker->superlayer(), nullptr);
}

}  // namespace
}  // namespace mixlo::test
