// SPDX-License-Identifier: GPL-3.0-or-later
// Pitch bends and key matching heard at the output.
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "RenderedActions.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

class RenderedPitch : public RenderedActions {
protected:
    void TearDown() override {
        UserDefaults::standard().removeObject("MXMidiPitchBendAdaptive");
        RenderedActions::TearDown();
    }
    // The heard playback rate over output frames [first, last).
    double rate(std::size_t first, std::size_t last, double gain) const {
        return (heard(last, gain) - heard(first, gain)) / static_cast<double>(last - first);
    }
    // Holds the bend for `seconds` and lets it go; the output frames of the press and the release.
    std::pair<std::size_t, std::size_t> bend(double seconds) {
        loadClicks(1);
        deck(1).setIsPlaying(true);
        runUntil(1.0);
        const std::size_t pressed = out[1].size();
        write("turntable1.pitchBendPlus", 127);
        run(seconds);
        const std::size_t released = out[1].size();
        write("turntable1.pitchBendPlus", 0);
        run(0.5);
        return {pressed, released};
    }
};

TEST_F(RenderedPitch, AHeldBendRisesAStepEveryTenthUpToOneAndAHalfAndEndsWithTheRelease) {
    const auto [pressed, released] = bend(3.0);
    const double gain = rampGain(frameAt(0.5));
    const std::size_t step = frameAt(0.1);
    for (int k = 0; k < 30; ++k) {
        const std::size_t first = pressed + static_cast<std::size_t>(k) * step;
        const double expected = std::min(1.0 + 0.025 * (k + 1), 1.5);
        EXPECT_NEAR(rate(first + 512, first + step - 512, gain), expected, expected * 0.001) << "step " << k;
    }
    EXPECT_NEAR(rate(released + kSlice, released + 8 * kSlice, gain), 1.0, 0.001);
}

TEST_F(RenderedPitch, AnAdaptiveBendLeavesTheTempoThreeHundredthsUpAfterThirtySteps) {
    UserDefaults::standard().setObject(Value(true), "MXMidiPitchBendAdaptive");
    const auto [pressed, released] = bend(2.95);  // 30 steps
    (void)pressed;
    const double gain = rampGain(frameAt(0.5));
    EXPECT_NEAR(rate(released + kSlice, released + 8 * kSlice, gain), 1.03, 0.00103);
}

TEST_F(RenderedPitch, MatchingTheKeyShiftsTheSecondDeckToTheMastersKey) {
    const std::string tone1 = (home.dir() / "tone1.wav").string(), tone2 = (home.dir() / "tone2.wav").string();
    ASSERT_TRUE(writeSineFile(tone1, {}, 1000.0, 20.0, 0.25f));
    ASSERT_TRUE(writeSineFile(tone2, {}, 440.0, 20.0, 0.25f));
    load(1, tone1);
    load(2, tone2);
    deck(1).song()->setKeyIndex(4);  // D major
    deck(1).effect("pitch")->setIsEnabled(true);
    deck(1).effect("pitch")->setCurrentValue(1.0f);
    model.mixer()->volumeEffectForChannel(1)->setCurrentValue(0.0f);
    deck(2).song()->setKeyIndex(1);  // A minor
    deck(1).setIsPlaying(true);
    deck(2).setIsPlaying(true);
    run(0.5);
    press("turntable2.matchKey");
    EXPECT_EQ(deck(2).song()->keyIndex(), 0);
    EXPECT_EQ(deck(2).effect("pitch")->currentValue(), 3.0f);
    EXPECT_TRUE(deck(1).preservesPitch());
    EXPECT_TRUE(deck(2).preservesPitch());
    const std::size_t from = out[0].size();
    run(1.5);
    EXPECT_NEAR(zeroCrossingFrequency(out[0], kRate, from + frameAt(0.5)), 523.25, 0.5);
}

}  // namespace
}  // namespace mixlo::test
