// SPDX-License-Identifier: GPL-3.0-or-later
// Mixer and transport actions heard: kills, crossfader, monitor, master level,
// sync and sample recording.
#include <filesystem>

#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "RenderedActions.h"
#include "platform/runtime/AppFolders.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

constexpr double kTone1 = 1000.0, kTone2 = 440.0;

class RenderedMixer : public RenderedActions {
protected:
    // A steady tone on each deck, both playing.
    void playTones(bool second = true) {
        const std::string tone1 = (home.dir() / "tone1.wav").string(), tone2 = (home.dir() / "tone2.wav").string();
        ASSERT_TRUE(writeSineFile(tone1, {}, kTone1, 30.0, 0.25f));
        ASSERT_TRUE(writeSineFile(tone2, {}, kTone2, 30.0, 0.25f));
        load(1, tone1);
        load(2, tone2);
        deck(1).setIsPlaying(true);
        deck(2).setIsPlaying(second);
        run(0.3);
    }
    // A tone's amplitude on an output channel over the 0.1 s after `first`.
    double level(int channel, double frequency, std::size_t first) const {
        std::vector<float> window(
            out[static_cast<std::size_t>(channel)].begin() + static_cast<std::ptrdiff_t>(first),
            out[static_cast<std::size_t>(channel)].begin() + static_cast<std::ptrdiff_t>(first + frameAt(0.1)));
        return toneAmplitude(window, frequency);
    }
    std::size_t mark() const { return out[0].size(); }
};

TEST_F(RenderedMixer, AHeldLineKillSilencesTheChannelInTheNextSliceUntilTheRelease) {
    const auto reference = runWithoutTheCall([&] { playTones(false); });
    playTones(false);
    const double before = level(0, kTone1, mark() - frameAt(0.1));
    const std::size_t pressed = mark();
    write("mixer.lineVolume1Kill", 127);
    run(1.0);
    expectChangedInTheNextSlice(reference, pressed);
    // The mixer ramps its gains over a slice: the next slice fades to
    // silence, and silence follows.
    EXPECT_LT(std::fabs(out[0][pressed + kSlice - 1]), 0.01f * peak(out[0], pressed - kSlice, pressed));
    EXPECT_EQ(peak(out[0], pressed + kSlice, mark()), 0.0f);
    EXPECT_EQ(peak(out[1], pressed + kSlice, mark()), 0.0f);
    const std::size_t released = mark();
    write("mixer.lineVolume1Kill", 0);
    run(0.3);
    EXPECT_NEAR(level(0, kTone1, released + kSlice), before, before * 1e-3);
}

TEST_F(RenderedMixer, CrossfaderButtonsGiveTheCurvesLevelsAtTheEndsAndTheMiddle) {
    playTones();
    struct Case {
        std::int32_t style;
        double middle;
    } cases[] = {{1, 1.0}, {3, 0.7071}, {0, 0.5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        model.mixer()->setMasterCrossfadeStyle(c.style);
        press("mixer.crossfadeLeft");
        std::size_t at = mark() + kSlice;
        run(0.2);
        const double full1 = level(0, kTone1, at), off2 = level(0, kTone2, at);
        press("mixer.crossfadeRight");
        at = mark() + kSlice;
        run(0.2);
        const double off1 = level(0, kTone1, at), full2 = level(0, kTone2, at);
        press("mixer.crossfadeMiddle");
        at = mark() + kSlice;
        run(0.2);
        EXPECT_LT(off1, full1 * 1e-4);
        EXPECT_LT(off2, full2 * 1e-4);
        EXPECT_NEAR(level(0, kTone1, at) / full1, c.middle, 0.001);
        EXPECT_NEAR(level(0, kTone2, at) / full2, c.middle, 0.001);
    }
}

TEST_F(RenderedMixer, MonitoringPutsTheDeckOnTheCueChannelsAndTheMasterLevelFollowsTheFaderLaw) {
    playTones();
    EXPECT_LT(level(2, kTone2, mark() - frameAt(0.1)), 1e-4);
    press("mixer.monitorActive2");
    std::size_t at = mark() + kSlice;
    run(0.2);
    EXPECT_GT(level(2, kTone2, at), 0.05);
    EXPECT_GT(level(3, kTone2, at), 0.05);
    EXPECT_LT(level(2, kTone1, at), 1e-4);
    press("mixer.monitorActive2");

    const double before = level(0, kTone1, mark() - frameAt(0.1));
    write("mixer.masterLevel", 63.5);
    at = mark() + kSlice;
    run(0.2);
    // The master fader is half way; the main mixer's fader law is cubic.
    EXPECT_NEAR(decibels(level(0, kTone1, at) / before), decibels(0.125), 0.05);
    model.mixer()->setMasterVolume(1.0f);
}

}  // namespace
}  // namespace mixlo::test
