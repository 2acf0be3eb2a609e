// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// A minute of each effect through its slot: for 50 s, every second new random
// values of its four parameters, a random mode of a random parameter (taken
// with a restart, as a preset brings it; refused ones leave it as it was), a
// random tempo and knob, in host blocks of 1..1024 frames of noise at −6 dBFS;
// every output is finite and within ±4. Then 10 s of silence, in which no
// output sample is subnormal (a decaying tail that is not flushed would be).
// The pitch delay has its own sweep, with its resonant input filters.
struct Effect {
    int id;
    const char* name;
};

class RandomSweep : public testing::TestWithParam<Effect> {};

TEST_P(RandomSweep, StaysFiniteBoundedAndFlushesItsTail) {
    {
        const Effect& e = GetParam();
        auto slot = TQMixloLib::create(e.id, test::kRate, createEffect);
        ASSERT_TRUE(slot);
        ASSERT_EQ(slot->engine().effect().engineId(), e.id);
        TQEffect& effect = slot->engine().effect();
        std::mt19937 random(static_cast<unsigned>(e.id));
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        std::vector<float> left(1024), right(1024);
        slot->setActive(true);
        double position = 0;
        std::size_t frame = 0, nextChange = 0;
        const std::size_t loudEnd = 50 * test::kSecond, end = 60 * test::kSecond;
        while (frame < end) {
            if (frame >= nextChange && frame < loudEnd) {
                for (int i = 0; i < effect.parameterCount() && i < 4; ++i) effect.setParameter(i, unit(random));
                effect.setParameterMode(static_cast<int>(random() % 4), static_cast<std::uint32_t>(random() % 32));
                effect.start();
                slot->setBPM(45.0 + 454.0 * unit(random));
                slot->setKnob(unit(random));
                nextChange += test::kSecond;
            }
            const auto n = std::min<std::size_t>(1 + random() % 1024, end - frame);
            for (std::size_t i = 0; i < n; ++i) left[i] = right[i] = frame + i < loudEnd ? unit(random) - 0.5f : 0.0f;
            slot->process(left.data(), right.data(), static_cast<int>(n), position);
            position = std::fmod(position + static_cast<double>(n) / slot->context().samplesPerBeat, 4.0);
            for (std::size_t i = 0; i < n; ++i) {
                ASSERT_TRUE(std::isfinite(left[i]) && std::fabs(left[i]) <= 4.0f) << left[i] << " at " << frame + i;
                ASSERT_TRUE(std::isfinite(right[i]) && std::fabs(right[i]) <= 4.0f) << right[i] << " at " << frame + i;
                if (frame + i >= loudEnd) {
                    ASSERT_NE(std::fpclassify(left[i]), FP_SUBNORMAL) << frame + i - loudEnd << " into the silence";
                    ASSERT_NE(std::fpclassify(right[i]), FP_SUBNORMAL) << frame + i - loudEnd << " into the silence";
                }
            }
            frame += n;
        }
    }
}

// One program case per effect, so that they run side by side.
INSTANTIATE_TEST_SUITE_P(Effects, RandomSweep,
                         testing::Values(Effect{1, "TriggerLooper"}, Effect{2, "PitchLooper"},
                                         Effect{3, "TransientLooper"}, Effect{4, "BeatStretcher"},
                                         Effect{5, "FilterBank"}, Effect{7, "Tonalizer"}, Effect{8, "Ringer"},
                                         Effect{9, "Stutter"}, Effect{12, "PanLooper"}, Effect{14, "Phaser"},
                                         Effect{16, "TapeStopper"}, Effect{17, "SliceArranger"},
                                         Effect{21, "ReverseDelay"}, Effect{26, "Reverb"}),
                         [](const testing::TestParamInfo<Effect>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace mixlo
