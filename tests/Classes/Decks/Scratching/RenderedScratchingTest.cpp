// SPDX-License-Identifier: GPL-3.0-or-later
// Scratching heard at the output: a ramp file, whose every sample tells the
// file position it came from, played through the whole engine.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Classes/Decks/Scratching/QOScratchingSecondOrderController.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo {
namespace {

constexpr double kRampSeconds = 20.0;
constexpr double kRampPerSecond = 0.5 / kRampSeconds;  // small enough to stay linear through the mix

class RenderedScratching : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
        model.mixer()->setMasterCrossfade(0.0f);
        const std::string path = (home.dir() / "ramp.wav").string();
        writeRamp(path, kRampSeconds, kRampPerSecond);
        load(1, path);
    }
    // The file position heard at an output time, from the ramp's value and the mix's gain.
    double heardAt(double seconds) const { return sampleAt(seconds) / gain; }

    double gain = 1.0;  // output value per second of file
};

TEST_F(RenderedScratching, ScriptedMovesShiftTheHeardPositionAndPlayResumesAtTheDecksRate) {
    Ref<Turntable> deck = model.turntable1();
    deck->setIsPlaying(true);
    run(0.5);
    gain = (sampleAt(0.45) - sampleAt(0.1)) / 0.35;
    ASSERT_GT(gain, 0.5 * kRampPerSecond);
    deck->effect("tempo")->setCurrentValue(1.08f);
    run(0.5);

    auto scratcher = make<QOScratchingSecondOrderController>(make<MXScratchableTurntable>(deck));
    const double start = now();
    const double from = heardAt(start);
    scratcher->startScratching();
    EXPECT_TRUE(deck->isHandOnTurntable());
    // Hold, push 0.5 s forward, hold, pull back to 0.25 s behind the start, hold.
    auto target = [](double t) {
        if (t < 0.2) return 0.0;
        if (t < 0.45) return 0.5 * (t - 0.2) / 0.25;
        if (t < 0.75) return 0.5;
        if (t < 1.05) return 0.5 - 0.75 * (t - 0.75) / 0.3;
        return -0.25;
    };
    run(1.35, [&](double t) { scratcher->newScratchingEvent(QOScratchingEvent(target(t - start), t)); });
    struct Hold {
        double at, moved;
    } holds[] = {{0.2, 0.0}, {0.75, 0.5}, {1.35, -0.25}};
    for (const Hold& hold : holds)
        EXPECT_NEAR(heardAt(start + hold.at) - from, hold.moved, 0.005) << "at " << hold.at << " s";
    // The deck reports the position that is heard.
    EXPECT_NEAR(deck->currentAudioTime(), heardAt(now()), 0.005);

    scratcher->endScratching();
    EXPECT_FALSE(deck->isHandOnTurntable());
    const double released = now();
    run(1.0);
    // Play resumes at once at the deck's rate, from where the hand left it.
    EXPECT_NEAR(heardAt(released + 0.5) - from, -0.25 + 0.5 * 1.08, 0.005);
    EXPECT_NEAR((heardAt(released + 1.0) - heardAt(released + 0.2)) / 0.8, 1.08, 0.001);
}

// Released with a run-out, the platter speeds up again from standstill and
// settles on the deck's rate, then leaves the deck to itself.
TEST_F(RenderedScratching, ARunOutAfterTheHandLiftsEndsAtTheDecksRate) {
    Ref<Turntable> deck = model.turntable1();
    deck->effect("tempo")->setCurrentValue(0.92f);
    deck->setIsPlaying(true);
    run(0.5);
    gain = (sampleAt(0.45) - sampleAt(0.1)) / (0.35 * 0.92);
    auto scratcher = make<QOScratchingSecondOrderController>(make<MXScratchableTurntable>(deck),
                                                             Dictionary{{"rampOnEndScratching", Value(true)}});
    scratcher->startScratching();
    run(0.3);  // the hand holds the platter still
    EXPECT_NEAR(heardAt(now()) - heardAt(now() - 0.1), 0.0, 0.0005);

    scratcher->endScratching();
    const double released = now();
    run(0.1);
    EXPECT_TRUE(scratcher->isSpinning());
    const double early = (heardAt(released + 0.1) - heardAt(released + 0.05)) / 0.05;
    EXPECT_GT(early, 0.1);
    EXPECT_LT(early, 0.85);  // still speeding up
    run(1.5);
    EXPECT_FALSE(scratcher->isSpinning());
    EXPECT_NEAR((heardAt(now()) - heardAt(now() - 0.5)) / 0.5, 0.92, 0.001);
}

// A standing deck moves under the hand as a playing one does, stands where
// the hand leaves it, and plays on from there.
TEST_F(RenderedScratching, AStandingDeckMovesUnderTheHandAndStaysWhereItIsLeft) {
    Ref<Turntable> deck = model.turntable1();
    deck->setIsPlaying(true);
    run(0.5);
    gain = (sampleAt(0.45) - sampleAt(0.1)) / 0.35;
    ASSERT_GT(gain, 0.5 * kRampPerSecond);
    deck->setIsPlaying(false);
    deck->setStartPosition(10.0f);
    run(0.2);
    ASSERT_NEAR(deck->currentAudioTime(), 10.0, 0.001);

    auto scratcher = make<QOScratchingSecondOrderController>(make<MXScratchableTurntable>(deck));
    const double start = now();
    scratcher->startScratching();
    // Push 0.5 s forward, hold, pull back to 0.25 s behind the start, hold.
    auto target = [](double t) {
        if (t < 0.25) return 0.5 * t / 0.25;
        if (t < 0.55) return 0.5;
        if (t < 0.85) return 0.5 - 0.75 * (t - 0.55) / 0.3;
        return -0.25;
    };
    run(1.15, [&](double t) { scratcher->newScratchingEvent(QOScratchingEvent(target(t - start), t)); });
    struct Hold {
        double at, moved;
    } holds[] = {{0.55, 0.5}, {1.15, -0.25}};
    for (const Hold& hold : holds)
        EXPECT_NEAR(heardAt(start + hold.at) - 10.0, hold.moved, 0.005) << "at " << hold.at << " s";
    EXPECT_NEAR(deck->currentAudioTime(), 9.75, 0.005);

    scratcher->endScratching();
    const double released = now();
    run(0.5);
    EXPECT_FALSE(deck->isPlaying());
    EXPECT_EQ(sampleAt(now()), 0.0) << "a standing deck is silent once the hand lifts";
    EXPECT_NEAR(deck->currentAudioTime(), 9.75, 0.005);

    deck->setIsPlaying(true);
    run(0.5);
    EXPECT_NEAR(heardAt(released + 0.5 + 0.4), 9.75 + 0.4, 0.005);
}

}  // namespace
}  // namespace mixlo
