// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// Whether a block comes out bit for bit as it went in.
bool untouched(TQMixloLib& slot, double position, int frames) {
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    for (std::size_t i = 0; i < left.size(); ++i)
        left[i] = std::sin(0.01f * static_cast<float>(i)), right[i] = std::cos(0.013f * static_cast<float>(i));
    const std::vector<float> inLeft = left, inRight = right;
    slot.process(left.data(), right.data(), frames, position);
    return std::memcmp(left.data(), inLeft.data(), left.size() * sizeof(float)) == 0 &&
           std::memcmp(right.data(), inRight.data(), right.size() * sizeof(float)) == 0;
}

// Every built effect passes its input untouched while off, for every frame
// before a quantised start, and again once its fade-out has ended.
TEST(Bypass, OffAndWaitingSlotsLeaveTheSignalBitExact) {
    int effects = 0;
    for (int id = 1; id <= 28; ++id) {
        auto slot = TQMixloLib::create(id, test::kRate, createEffect);
        if (!slot || slot->engine().effect().engineId() != id) continue;
        SCOPED_TRACE(id);
        ++effects;
        EXPECT_TRUE(untouched(*slot, 0.0, 512));
        // Waiting for the next bar from the middle of one: two beats untouched.
        slot->engine().startQuantise = 5;
        slot->setActive(true);
        for (int block = 0; block < 80; ++block)
            ASSERT_TRUE(untouched(*slot, 2.0 + block * 512 / test::kBeatAt120, 512)) << block;
        // Running, then off: after the fade-out the input is untouched again.
        std::vector<float> l(512, 0.25f), r(512, 0.25f);
        for (int block = 0; block < 200; ++block) slot->process(l.data(), r.data(), 512, 0.0);
        slot->setActive(false);
        for (int block = 0; block < 4; ++block) slot->process(l.data(), r.data(), 512, 0.0);
        EXPECT_TRUE(untouched(*slot, 0.0, 512));
    }
    EXPECT_GE(effects, 16);
}

}  // namespace
}  // namespace mixlo
