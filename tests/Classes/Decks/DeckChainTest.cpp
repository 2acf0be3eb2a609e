// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>
#include <vector>

#include "tests/Classes/Decks/DeckChainRig.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestSignals.h"

namespace mixlo {
namespace {

using test::DeckChainRig;

struct ToneCase {
    const char* name;
    float rate;
    bool preservesPitch;
    float semitones;
    double expectedHz;
    double tolerance;
};

// Tempo, key lock and pitch: the tone heard, measured on the rendered output.
TEST(DeckChain, ToneFrequencyFollowsRateKeyLockAndPitch) {
    const std::string tone = test::writeTone("tone3", 1000.0, 3.0);
    const ToneCase cases[] = {
        {"plain", 1.0f, false, 0.0f, 1000.0, 0.5},
        {"tempo 1.08", 1.08f, false, 0.0f, 1080.0, 1.0},
        {"key lock 1.25", 1.25f, true, 0.0f, 1000.0, 2.0},
        {"pitch +2", 1.0f, true, 2.0f, 1122.46, 2.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(tone));
        rig.resampler->setRate(c.rate);
        rig.resampler->setPreservesPitch(c.preservesPitch);
        if (c.semitones != 0.0f) {
            rig.resampler->setPitchSemitones(c.semitones);
            rig.resampler->setEnablePitch(true);
        }
        rig.player->setPlaying(true);
        rig.run(1.5);
        EXPECT_NEAR(test::zeroCrossingFrequency(rig.left, kSessionSampleRate, 22050, rig.left.size() - 2048),
                    c.expectedHz, c.tolerance);
    }
}

// A 10 s file lasts 10 / rate: the player stops itself at its end.
TEST(DeckChain, SongLengthFollowsTheRateInBothModes) {
    const std::string tone = test::writeTone("tone10", 1000.0, 10.0);
    struct {
        float rate;
        bool keyLock;
        double seconds;
        double tolerance;
    } cases[] = {{1.08f, false, 10.0 / 1.08, 0.01}, {1.25f, true, 8.0, 0.04}};
    for (const auto& c : cases) {
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(tone));
        rig.resampler->setRate(c.rate);
        rig.resampler->setPreservesPitch(c.keyLock);
        rig.player->setPlaying(true);
        rig.runUntilStopped(15.0);
        rig.run(0.3);  // the key-lock unit plays behind the player
        std::size_t last = 0;
        for (std::size_t i = 0; i < rig.left.size(); ++i)
            if (std::fabs(rig.left[i]) > 0.05f) last = i;
        const double seconds = secondsFromFrames(static_cast<double>(last + 1));
        EXPECT_NEAR(seconds, c.seconds, c.tolerance) << "rate " << c.rate;
    }
}

// Key lock switched on and off while a tone plays: no sample-to-sample step
// beyond the tone's own steepest step (plus the fades' share).
TEST(DeckChain, KeyLockSwitchesWithoutClicks) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeTone("tone6", 1000.0, 6.0)));
    rig.player->setPlaying(true);
    rig.resampler->setRate(1.1f);
    rig.run(0.5);
    rig.resampler->setPreservesPitch(true);
    rig.run(1.0);
    EXPECT_TRUE(rig.resampler->isKeyLockActive());
    rig.resampler->setPreservesPitch(false);
    rig.run(1.0);
    EXPECT_FALSE(rig.resampler->isKeyLockActive());
    const float slope = 0.5f * 2.0f * static_cast<float>(M_PI) * 1100.0f / static_cast<float>(kSessionSampleRate);
    float worst = 0;
    std::size_t where = 0;
    for (std::size_t i = 257; i < rig.left.size(); ++i)
        if (std::fabs(rig.left[i] - rig.left[i - 1]) > worst)
            worst = std::fabs(rig.left[i] - rig.left[i - 1]), where = i;
    EXPECT_LT(worst, slope * 1.15f) << "at output frame " << where << ": " << rig.left[where - 2] << " "
                                    << rig.left[where - 1] << " " << rig.left[where] << " " << rig.left[where + 1]
                                    << " heard " << rig.heard[where / 128 - 1] << " " << rig.heard[where / 128] << " "
                                    << rig.heard[where / 128 + 1];
}

// A click every second: the position reported while each click is heard
// stays within 25 ms of the click's place in the file, in both modes.
TEST(DeckChain, HeardPositionTracksTheFile) {
    const std::string clicks = test::writeFixture(
        "clicks", framesFromSeconds(64), [](std::int64_t i) { return i % framesFromSeconds(1) < 32 ? 0.9f : 0.0f; });
    for (bool keyLock : {false, true}) {
        SCOPED_TRACE(keyLock ? "key lock" : "varispeed");
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(clicks));
        rig.resampler->setRate(1.05f);
        rig.resampler->setPreservesPitch(keyLock);
        rig.player->setPlaying(true);
        rig.run(60.0);
        int checked = 0;
        for (std::size_t cycle = 1; cycle < rig.heard.size(); ++cycle) {
            for (std::size_t i = 0; i < 128; ++i) {
                std::size_t at = (cycle - 1) * 128 + i;
                if (rig.left[at] > 0.5f && (at == 0 || rig.left[at - 1] <= 0.5f)) {
                    // The heard position at the click's cycle, rounded to the nearest second.
                    double heard = rig.heard[cycle - 1] + secondsFromFrames(static_cast<double>(i) * 1.05);
                    double second = std::round(heard);
                    EXPECT_NEAR(heard, second, 0.025) << "click at output frame " << at;
                    ++checked;
                }
            }
        }
        EXPECT_GE(checked, 62);
    }
}

// With key lock a cue lands at once: the click just after the cue point is
// heard within one slice (the old audio fading out) plus the key-lock
// unit's stated latency of where an instant cue would put it, and the heard
// position points at it meanwhile. Measured on the rendered output.
TEST(DeckChain, KeyLockCueIsHeardWithinOneSlice) {
    const std::string clicks = test::writeFixture("clicks-cue", framesFromSeconds(30), [](std::int64_t i) {
        return i % framesFromSeconds(1) < 32 ? 0.9f : 0.0f;
    });
    constexpr std::int64_t kLeadIn = 2000;  // cue point to click, in file frames
    constexpr double kRate = 1.08;
    struct {
        const char* name;
        std::int64_t click;  // file frame of the click after the cue point
        bool keyLockJustOn;  // key lock switched on in the slice before the cue
    } cases[] = {
        {"back into the ring", framesFromSeconds(2), false},
        {"ahead, beyond the ring", framesFromSeconds(20), false},
        {"while key lock takes over", framesFromSeconds(20), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(clicks));
        rig.resampler->setRate(static_cast<float>(kRate));
        rig.resampler->setPreservesPitch(!c.keyLockJustOn);
        rig.player->setPlaying(true);
        rig.run(3.6);  // halfway between two clicks
        if (c.keyLockJustOn) {
            rig.resampler->setPreservesPitch(true);
            rig.cycle();
        }
        ASSERT_TRUE(rig.resampler->isKeyLockActive());
        const std::size_t cueAt = rig.left.size();
        rig.player->setStartFrameInSeconds(
            static_cast<float>(secondsFromFrames(static_cast<double>(c.click - kLeadIn))));
        rig.run(0.3);

        std::size_t heardAt = cueAt;
        while (heardAt < rig.left.size() && std::fabs(rig.left[heardAt]) < 0.3f) ++heardAt;
        ASSERT_LT(heardAt, rig.left.size()) << "no click after the cue";
        const double expected = static_cast<double>(cueAt) + static_cast<double>(kLeadIn) / kRate;
        const double late = static_cast<double>(heardAt) - expected;
        EXPECT_LE(std::fabs(late), 128.0 + QOTimePitchDirect::kJumpLatencyFrames) << "heard " << late << " frames late";
        // The heard position reported while the click plays is the click's.
        const std::size_t cycle = heardAt / 128;
        const double heard = rig.heard[cycle] * kSessionSampleRate + static_cast<double>(heardAt % 128) * kRate;
        EXPECT_NEAR(heard, static_cast<double>(c.click), 128.0 + QOTimePitchDirect::kJumpLatencyFrames);
    }
}

TEST(DeckChain, RenderPathNeitherAllocatesNorWaitsOnLocks) {
    DeckChainRig rig;
    ASSERT_TRUE(rig.load(test::writeTone("tone2", 1000.0, 2.0)));
    rig.player->setPlaying(true);
    rig.run(0.1);
    RenderThread::resetCounters();
    // Backwards, through zero, near zero, past the kernel's stretch cap, and back.
    for (float rate : {-0.7f, 0.0f, 0.004f, -0.004f, 1.08f, 2.5f, 6.0f, -6.0f, 1.0f}) {
        rig.resampler->setRate(rate);
        rig.run(0.1);
    }
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
}

}  // namespace
}  // namespace mixlo
