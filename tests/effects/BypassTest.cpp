// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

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

// With the slot's bypass switch on, every built effect runs but its output
// is the input bit for bit from the first frame after one control period,
// whether the switch came with the preset it started with or with one loaded
// while it sounded.
TEST(Bypass, TheBypassSwitchLeavesTheSignalBitExactAfterOneControlPeriod) {
    int effects = 0;
    for (int id = 1; id <= 28; ++id) {
        if (!TQMixloLib::create(id, test::kRate, createEffect)) continue;
        PresetBody bypassed = test::effectBody(id, {0.5f, 0.5f, 0.5f, 0.5f}, {});
        bypassed.bypass = 1.0f;
        for (bool whileSounding : {false, true}) {
            PresetBody first = bypassed;
            first.bypass = whileSounding ? 0.0f : 1.0f;
            auto slot = test::loadedSlot(id, first);
            if (slot->engine().effect().engineId() != id) break;
            SCOPED_TRACE(testing::Message() << id << (whileSounding ? " loaded while sounding" : " from the start"));
            effects += whileSounding ? 0 : 1;
            slot->setBPM(120.0);
            slot->setActive(true);
            // A second of loud noise sets the effect sounding.
            std::vector<float> left = test::noise(test::kSecond, 3), right = left;
            for (std::size_t at = 0; at < left.size(); at += 441)
                slot->process(left.data() + at, right.data() + at, 441, 0.0);
            if (whileSounding) {
                TempFolder folder;
                ASSERT_TRUE(writePresetFile(folder / "bypass.tqx", {}, bypassed));
                ASSERT_EQ(slot->loadPreset(folder / "bypass.tqx"), kPresetLoaded);
            }
            ASSERT_GT(slot->presetValues().settings[5], 0.5f);
            const int period = slot->context().controlPeriodFrames;
            left.assign(static_cast<std::size_t>(period), 0.5f);
            right = left;
            slot->process(left.data(), right.data(), period, 0.0);
            for (int block = 0; block < 100; ++block)
                ASSERT_TRUE(untouched(*slot, block * 384 / test::kBeatAt120, 384)) << block;
        }
    }
    EXPECT_GE(effects, 16);
}

}  // namespace
}  // namespace mixlo
