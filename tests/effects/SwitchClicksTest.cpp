// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// A 220 Hz sine with noise at −12 dBFS through a full-wet slot switched on and
// off at 20 seeded moments: near each switch the signal's sharpest bend (its
// largest second difference) is no sharper than a quarter above the sharpest
// of the steady stretches, on and off, of the same render.
TEST(SwitchClicks, NoEffectClicksWhenSwitched) {
    for (int id : {4, 13, 18, 19, 20, 22, 23, 25, 27}) {
        SCOPED_TRACE(id);
        auto slot = test::loadedSlot(id, test::effectBody(id, {0.5f, 0.5f, 0.5f, 0.5f}, {}));
        const std::size_t frames = 20 * 12000 + 8000;
        std::vector<float> left(frames);
        std::vector<float> noise = test::noise(frames, static_cast<std::uint32_t>(id), 0.05f);
        for (std::size_t i = 0; i < frames; ++i)
            left[i] = static_cast<float>(0.2 * std::sin(2 * M_PI * 220 * i / test::kRate)) + noise[i];
        std::vector<float> right = left;
        std::mt19937 random(static_cast<unsigned>(id));
        std::vector<std::size_t> switches;
        for (int k = 0; k < 20; ++k) switches.push_back(4000 + 12000 * static_cast<std::size_t>(k) + random() % 6000);
        std::size_t at = 0;
        bool on = false;
        for (std::size_t next : switches) {
            for (; at < next; at += 64) {
                const int n = static_cast<int>(std::min<std::size_t>(64, next - at));
                slot->process(left.data() + at, right.data() + at, n, 0.0);
                at += static_cast<std::size_t>(n) - 64;
            }
            at = next;
            slot->setActive(on = !on);
        }
        for (; at < frames; at += 64) slot->process(left.data() + at, right.data() + at, 64, 0.0);
        double nearSwitch = 0, steady = 0;
        for (std::size_t i = 1; i + 1 < frames; ++i) {
            const double bend = std::fabs(static_cast<double>(left[i + 1]) - 2.0 * left[i] + left[i - 1]);
            const bool near = std::any_of(switches.begin(), switches.end(),
                                          [i](std::size_t s) { return i + 2000 >= s && i <= s + 2000; });
            (near ? nearSwitch : steady) = std::max(near ? nearSwitch : steady, bend);
        }
        EXPECT_LE(nearSwitch, 1.25 * steady);
    }
}

}  // namespace
}  // namespace mixlo
