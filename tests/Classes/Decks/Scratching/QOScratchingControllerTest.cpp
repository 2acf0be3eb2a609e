// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"
#include "Classes/Decks/Scratching/ScratchingClasses.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {
namespace {

// Plays the deck the way its varispeed does: before each 128-frame slice it
// asks the rate source, then moves linearly from the last rate to the new one.
struct SimulatedVarispeed {
    double position = 0.0;  // seconds of track time
    double rate = 1.0;
    bool delegated = false;

    void play(QOScratchingController& source, double ownRate, double seconds) {
        const std::uint32_t frames = 128;
        const double dt = frames / kSessionSampleRate;
        for (double t = 0.0; t < seconds; t += dt) {
            double next = ownRate;
            delegated = source.rateForNextSlice(frames, rate, &next);
            if (!delegated) next = ownRate;
            position += (rate + next) / 2.0 * dt;
            rate = next;
        }
    }
};

class Scratching : public testing::Test {
protected:
    void SetUp() override {
        deck->song()->setDuration(300.0f);
        deck->song()->setLoadingSuccess(true);
        deck->setIsPlaying(true);
    }
    Ref<QOScratchingSecondOrderController> controller(const Dictionary& userInfo = {}) {
        return make<QOScratchingSecondOrderController>(make<MXScratchableTurntable>(deck), userInfo);
    }
    static Ref<QOScratchingEvent> at(double position) { return QOScratchingEvent::eventWithPosition(position, 0.0); }

    Ref<Turntable> deck = make<Turntable>(1);
    SimulatedVarispeed audio;
};

TEST_F(Scratching, HeardPositionFollowsTheScriptAndPlaysOnAtTheDeckRate) {
    deck->effect("tempo")->setCurrentValue(1.08f);
    Ref<QOScratchingSecondOrderController> scratch = controller();
    audio.rate = 1.08;
    audio.play(*scratch, 1.08, 1.0);
    EXPECT_FALSE(audio.delegated);

    scratch->startScratching();
    EXPECT_TRUE(scratch->isScratching());
    EXPECT_TRUE(deck->isHandOnTurntable());
    EXPECT_EQ(deck->scratchingRateDelegate().get(), scratch.get());
    const double start = audio.position;
    // Hand held still, then forwards, backwards past the start, and a quick wiggle.
    for (double target : {0.0, 0.5, -0.3, 0.2, 0.25, 0.15}) {
        SCOPED_TRACE(target);
        scratch->newScratchingEvent(*at(target));
        audio.play(*scratch, 1.08, 0.25);
        EXPECT_NEAR(audio.position - start, target, 0.005);
    }

    scratch->endScratching();
    EXPECT_FALSE(scratch->isSpinning());
    EXPECT_FALSE(deck->isHandOnTurntable());
    const double released = audio.position;
    audio.play(*scratch, deck->temporarySpeed(), 1.0);
    EXPECT_FALSE(audio.delegated);
    EXPECT_DOUBLE_EQ(audio.rate, 1.08f);
    EXPECT_NEAR(audio.position - released, 1.08 - 0.5 * 1.08 * secondsFromFrames(128), 0.003);
}

TEST_F(Scratching, RunOutRampsBackToThePlayRate) {
    Ref<QOScratchingSecondOrderController> scratch = controller(Dictionary{{"rampOnEndScratching", Value(true)}});
    scratch->startScratching();
    scratch->newScratchingEvent(*at(0.0));
    audio.play(*scratch, 1.0, 0.3);
    EXPECT_NEAR(audio.rate, 0.0, 0.01);
    scratch->endScratching();
    EXPECT_TRUE(scratch->isSpinning());
    EXPECT_FALSE(scratch->isScratching());
    audio.play(*scratch, 1.0, 0.1);
    EXPECT_GT(audio.rate, 0.3);
    EXPECT_LT(audio.rate, 0.9);
    audio.play(*scratch, 1.0, 1.0);
    EXPECT_FALSE(scratch->isSpinning());
    EXPECT_FALSE(audio.delegated);
    EXPECT_DOUBLE_EQ(audio.rate, 1.0);
}

TEST_F(Scratching, SlipModeLastsForTheScratchWhenDeckSlipIsOn) {
    deck->setDeckSlip(true);
    Ref<QOScratchingSecondOrderController> scratch = controller();
    scratch->startScratching();
    EXPECT_TRUE(deck->slipMode());
    scratch->endScratching();
    EXPECT_FALSE(deck->slipMode());

    // A stopped deck scratches without slip; a deck without a song does not scratch.
    deck->setIsPlaying(false);
    scratch->startScratching();
    EXPECT_FALSE(deck->slipMode());
    scratch->endScratching();
    deck->song()->setLoadingSuccess(false);
    scratch->startScratching();
    EXPECT_FALSE(scratch->isScratching());
    EXPECT_FALSE(deck->isHandOnTurntable());
}

TEST_F(Scratching, MovementWithoutTouchSpinsUntilItStops) {
    Ref<QOScratchingSecondOrderController> scratch = controller();
    for (int i = 1; i <= 3; ++i) {
        scratch->newScratchingEvent(*at(0.1 * i));
        RunLoop::main().advance(0.15);
        EXPECT_TRUE(scratch->isScratching());
    }
    RunLoop::main().advance(0.06);
    EXPECT_FALSE(scratch->isSpinning());
    EXPECT_FALSE(deck->isHandOnTurntable());

    // Switched off, as the application's own action model does.
    Ref<QOScratchingSecondOrderController> manual = controller(Dictionary{{"autodetectSpinning", Value(false)}});
    manual->newScratchingEvent(*at(0.1));
    EXPECT_FALSE(manual->isScratching());
}

TEST_F(Scratching, PitchBendAddsItsDistanceOnTopOfPlay) {
    Ref<QOScratchingSecondOrderController> scratch = controller();
    scratch->newPitchBendEvent(*at(0.04));
    EXPECT_EQ(deck->scratchingRateDelegate().get(), scratch.get());
    audio.play(*scratch, 1.0, 1.0);
    EXPECT_FALSE(audio.delegated);
    // A second and the bend, less the half slice the varispeed takes to come back.
    EXPECT_NEAR(audio.position, 1.04, 0.003);
}

TEST_F(Scratching, ControllerClassByName) {
    registerScratchingClasses();
    Ref<Object> made = ClassRegistry::shared().create("QOScratchingSecondOrderController");
    EXPECT_NE(dynamic_cast<QOScratchingController*>(made.get()), nullptr);
}

}  // namespace
}  // namespace mixlo
