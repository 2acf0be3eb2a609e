// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

std::string presetPath(const std::string& name) {
    return std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets/" + name + ".tqx";
}

TEST(ShippedPresets, TheFilterPresetsLoad) {
    for (const char* name : {"HighPassX1", "LowPassX1", "WobbelPass", "Wobbelbass"}) {
        auto engine = createEffectEngine(0, test::kRate);
        EXPECT_EQ(engine->loadPreset(presetPath(name)), kPresetLoaded) << name;
    }
}

// White noise through the wobble: the level of the output rises and falls
// once per LFO cycle, two beats at 120 BPM.
TEST(ShippedPresets, WobbelbassWobblesWithItsLfo) {
    auto slot = TQMixloLib::create(24, test::kRate, createEffect);
    ASSERT_EQ(slot->loadPreset(presetPath("Wobbelbass")), kPresetLoaded);
    slot->setBPM(120.0);
    slot->setKnob(0.0f);
    slot->setActive(true);
    const std::size_t frames = static_cast<std::size_t>(test::kRate * 12);
    std::vector<float> left(frames), right(frames);
    std::mt19937 random(9);
    std::uniform_real_distribution<float> noise(-0.5f, 0.5f);
    for (std::size_t i = 0; i < frames; ++i) left[i] = right[i] = noise(random);
    for (std::size_t at = 0; at < frames; at += 128) {
        int n = static_cast<int>(std::min<std::size_t>(128, frames - at));
        slot->process(left.data() + at, right.data() + at, n,
                      std::fmod(static_cast<double>(at) / test::kBeatAt120, 4.0));
    }
    // One cycle of the LFO every two beats, advanced every 200-frame control period.
    EXPECT_NEAR(slot->engine().lfo1().phaseIncrement(), 200.0 / (2 * test::kBeatAt120), 1e-9);
    // Level in 10 ms frames, then its strongest periodicity between 0.5 and 4 s.
    const std::size_t hop = 441;
    std::vector<double> level;
    for (std::size_t at = 0; at + hop <= frames; at += hop) {
        double sum = 0;
        for (std::size_t i = at; i < at + hop; ++i) sum += static_cast<double>(left[i]) * left[i];
        level.push_back(sum);
    }
    double mean = 0;
    for (double v : level) mean += v / static_cast<double>(level.size());
    for (double& v : level) v -= mean;
    double bestPeriod = 0, bestPower = -1;
    for (double period = 50; period <= 400; period += 0.25) {
        std::complex<double> sum = 0;
        for (std::size_t i = 0; i < level.size(); ++i)
            sum += level[i] * std::polar(1.0, -2 * M_PI * static_cast<double>(i) / period);
        if (std::norm(sum) > bestPower) bestPower = std::norm(sum), bestPeriod = period;
    }
    EXPECT_NEAR(bestPeriod * hop, 2.0 * test::kBeatAt120, 0.01 * 2.0 * test::kBeatAt120);
}

}  // namespace
}  // namespace mixlo
