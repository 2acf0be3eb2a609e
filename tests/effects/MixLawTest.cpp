// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// Loads a body into a slot around the pass-through recording effect, switches
// it on and runs it past its fade-in.
std::unique_ptr<TQMixloLib> settledSlot(const PresetBody& body, std::vector<float>& left, std::vector<float>& right) {
    TempFolder folder;
    auto slot = test::makeRecordingSlot();
    EXPECT_TRUE(writePresetFile(folder / "m.tqx", {}, body));
    EXPECT_EQ(slot->loadPreset(folder / "m.tqx"), kPresetLoaded);
    slot->setActive(true);
    for (int block = 0; block < 8; ++block) {
        test::fill(left, right, 200, 0.5f);
        slot->process(left.data(), right.data(), 200, 0.0);
    }
    return slot;
}

TEST(MixLaw, DryAndWetTargetsOfEveryLaw) {
    // Mix target 0.75 shapes to 0.875; the fade has settled at 1.
    const double m = 0.875;
    struct Case {
        int law;
        double dry, wet;
    } cases[] = {{0, 1 - m, m}, {1, std::sqrt(1 - m), std::sqrt(m)}, {2, 1, m}, {3, m, 1}, {4, 0, m}};
    for (const Case& c : cases) {
        PresetBody body = test::filterBody();
        body.modeCount = 0;
        body.baseValues[4] = 0.75f;
        body.knobDepths[4] = 0.5f;
        body.mixLaw = c.law;
        std::vector<float> left, right;
        auto slot = settledSlot(body, left, right);
        EXPECT_NEAR(slot->engine().dryTarget(), c.dry, 1e-6) << c.law;
        EXPECT_NEAR(slot->engine().wetTarget(), c.wet, 1e-6) << c.law;
        // The pass-through effect's wet signal adds to the dry one.
        EXPECT_NEAR(left[199], 0.5 * (c.dry + c.wet), 1e-5) << c.law;
    }
}

TEST(MixLaw, BypassPassesTheDrySignalWhateverTheLaw) {
    for (int law = 0; law <= 4; ++law) {
        PresetBody body = test::filterBody();
        body.modeCount = 0;
        body.bypass = 1.0f;
        body.mixLaw = law;
        std::vector<float> left, right;
        auto slot = settledSlot(body, left, right);
        EXPECT_EQ(slot->engine().dryTarget(), 1.0) << law;
        EXPECT_EQ(slot->engine().wetTarget(), 0.0) << law;
        for (float y : left) ASSERT_FLOAT_EQ(y, 0.5f) << law;
    }
}

}  // namespace
}  // namespace mixlo
