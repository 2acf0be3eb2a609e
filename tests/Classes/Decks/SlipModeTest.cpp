// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>

#include "tests/Classes/Decks/DeckChainRig.h"

namespace mixlo {
namespace {

using test::DeckChainRig;

// A ramp: each frame's value tells where in the file it came from.
float rampValue(std::int64_t i) { return static_cast<float>(i) / 1048576.0f; }
double frameOf(float v) { return static_cast<double>(v) * 1048576.0; }

// A key-lock stretcher keeps transients where they belong but not the level
// of a ramp (it drifts by hundreds of frames), so with key lock the file
// position heard is told by clicks: one every 0.1 s on top of the ramp.
constexpr std::int64_t kClickSpacing = 4410;
float rampWithClicks(std::int64_t i) { return rampValue(i) + (i % kClickSpacing < 16 ? 0.5f : 0.0f); }

// A hand holding the platter still.
class HeldPlatter : public Object, public PlaybackRateSource {
public:
    bool rateForNextSlice(std::uint32_t, double, double* rate) override {
        *rate = 0.0;
        return true;
    }
};

enum class Detour { Reverse, HeldPlatter, Loop };

// Whatever the deck does while slip mode is on (plays backwards, is held,
// loops), switching slip mode off brings the heard position back to where
// the deck would be had it played on at its own rate.
TEST(SlipMode, HeardPositionReturnsToWhereThePlayWouldHaveBeen) {
    const std::string ramp = test::writeFixture("ramp-slip", framesFromSeconds(8), rampValue);
    const std::string clicks = test::writeFixture("ramp-clicks-slip", framesFromSeconds(8), rampWithClicks);
    struct {
        const char* name;
        Detour detour;
        float rate;
        bool keyLock;
    } cases[] = {
        {"reverse", Detour::Reverse, 1.0f, false},          {"reverse at tempo 1.08", Detour::Reverse, 1.08f, false},
        {"platter held", Detour::HeldPlatter, 1.0f, false}, {"loop", Detour::Loop, 1.0f, false},
        {"loop with key lock", Detour::Loop, 1.25f, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DeckChainRig rig;
        ASSERT_TRUE(rig.load(c.keyLock ? clicks : ramp));
        rig.resampler->setRate(c.rate);
        rig.resampler->setPreservesPitch(c.keyLock);
        rig.player->setPlaying(true);
        rig.run(2.0);

        rig.player->setSlipMode(true);
        const double slipStart = static_cast<double>(rig.resampler->currentTimeInSeconds()) * kSessionSampleRate;
        const std::size_t slipOutput = rig.left.size();
        EXPECT_FALSE(rig.player->isSlipping());
        switch (c.detour) {
        case Detour::Reverse:
            rig.resampler->setRate(-c.rate);
            break;
        case Detour::HeldPlatter:
            rig.resampler->setRateDelegate(make<HeldPlatter>());
            break;
        case Detour::Loop:
            // A quarter-second loop just ahead of the heard position.
            rig.player->setLoopRegion(Dictionary{{"loopStart", static_cast<float>(secondsFromFrames(slipStart) + 0.25)},
                                                 {"loopEnd", static_cast<float>(secondsFromFrames(slipStart) + 0.5)}});
            rig.player->setLooping(true);
            break;
        }
        rig.run(1.0);
        EXPECT_TRUE(rig.player->isSlipping());
        // Back to the deck's own play, still slipping, then slip mode off.
        rig.resampler->setRate(c.rate);
        rig.resampler->setRateDelegate(nullptr);
        rig.player->setLooping(false);
        rig.run(0.1);
        const double shadow = slipStart + c.rate * static_cast<double>(rig.left.size() - slipOutput);
        EXPECT_NEAR(rig.player->currentSlipModeTimeInSeconds() * kSessionSampleRate, shadow, 8.0);
        rig.player->setSlipMode(false);
        const std::size_t back = rig.left.size();
        rig.run(0.5);
        EXPECT_FALSE(rig.player->isSlipping());

        // 0.4 s after the return the output plays the file where the deck
        // would be: within 1 ms; with key lock the return is heard one slice
        // later (the old audio fades out meanwhile), give or take the
        // stretcher's own latency.
        const double tolerance = c.keyLock ? 128.0 * c.rate + QOTimePitchDirect::kJumpLatencyFrames : 44.0;
        const std::size_t at = back + 17640;
        EXPECT_NEAR(rig.resampler->currentTimeInSeconds() * kSessionSampleRate,
                    shadow + c.rate * static_cast<double>(rig.left.size() - back), tolerance);
        const auto expectedAt = [&](std::size_t i) { return shadow + c.rate * static_cast<double>(i - back); };
        if (!c.keyLock) {
            EXPECT_NEAR(frameOf(rig.left[at]), expectedAt(at), tolerance);
            continue;
        }
        std::size_t click = at;
        while (click < rig.left.size() && rig.left[click] - rig.left[click - 32] < 0.25f) ++click;
        ASSERT_LT(click, rig.left.size()) << "no click after the return";
        const double clickFrame =
            std::round(expectedAt(click) / static_cast<double>(kClickSpacing)) * static_cast<double>(kClickSpacing);
        EXPECT_NEAR(clickFrame, expectedAt(click), tolerance);
    }
}

}  // namespace
}  // namespace mixlo
