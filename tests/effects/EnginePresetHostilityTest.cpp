// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/ParameterModes.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

constexpr int kNewEffects[] = {4, 13, 18, 19, 20, 22, 23, 25, 27};

int load(TQMixloLib& slot, const std::vector<std::uint8_t>& bytes) {
    TQChunk chunk(bytes);
    return slot.loadPresetChunk(chunk);
}

void expectModesInLists(TQMixloLib& s, int id) {
    for (int index = 0; index < 6; ++index) {
        const std::uint32_t mode = s.engine().effect().getParameterMode(index);
        if (hasModes(id, index)) {
            ASSERT_TRUE(modeAccepted(id, index, mode)) << id << ":" << index << " " << mode;
        } else {
            ASSERT_EQ(mode, 0u) << id << ":" << index;
        }
    }
}

TEST(EnginePresetHostility, DamagedPresetsChangeNothing) {
    for (int id : kNewEffects) {
        SCOPED_TRACE(id);
        auto slot = TQMixloLib::create(id, test::kRate, createEffect);
        const PresetBody valid = test::effectBody(id, {0.3f, 0.6f, 0.2f, 0.7f}, {});
        ASSERT_EQ(load(*slot, presetBytes({}, valid)), kPresetLoaded);
        const std::vector<double> before = slot->stateDump();
        std::vector<std::pair<std::string, PresetBody>> damaged;
        for (int index = 0; index < 6; ++index) {
            PresetBody b = valid;
            const std::vector<std::string>* names = modeNames(id, index);
            if (isFlagMode(id, index)) continue;
            // One past the list (past its unnamed modes too), or any mode where there is no list.
            std::uint32_t outside = names ? static_cast<std::uint32_t>(names->size()) : 1;
            while (modeAccepted(id, index, outside)) ++outside;
            b.modeCount = 1;
            b.modes[0] = {index, static_cast<std::int32_t>(outside)};
            damaged.emplace_back("mode " + std::to_string(index), b);
        }
        PresetBody b = valid;
        b.knobCurves[1] = 20;
        damaged.emplace_back("curve 20", b);
        b = valid;
        b.mixLaw = 5;
        damaged.emplace_back("mix law 5", b);
        b = valid;
        b.lfo1Record.waveform = 14;
        damaged.emplace_back("waveform 14", b);
        b = valid;
        b.baseValues[2] = std::numeric_limits<float>::quiet_NaN();
        damaged.emplace_back("NaN", b);
        for (const auto& [what, body] : damaged) {
            EXPECT_EQ(load(*slot, presetBytes({}, body)), kPresetInvalid) << what;
            EXPECT_EQ(slot->stateDump(), before) << what;
        }
        PresetBody other = valid;
        other.effectId = id == 24 ? 25 : 24;
        EXPECT_EQ(load(*slot, presetBytes({}, other)), kPresetOtherEffect);
        EXPECT_EQ(slot->stateDump(), before);
    }
}

TEST(EnginePresetHostility, SeededMutationsGiveOnlyTheFourResults) {
    for (int id : kNewEffects) {
        SCOPED_TRACE(id);
        auto slot = TQMixloLib::create(id, test::kRate, createEffect);
        PresetBody valid = test::effectBody(id, {0.3f, 0.6f, 0.2f, 0.7f}, {});
        for (int index = 0; index < 4; ++index) {
            if (hasModes(id, index)) valid.modes[static_cast<std::size_t>(valid.modeCount++)] = {index, 1};
        }
        const std::vector<std::uint8_t> bytes = presetBytes({}, valid);
        std::mt19937 random(static_cast<unsigned>(id));
        for (int round = 0; round < 10000; ++round) {
            std::vector<std::uint8_t> mutated = bytes;
            const int changes = 1 + static_cast<int>(random() % 4);
            for (int c = 0; c < changes; ++c) {
                const std::size_t at = random() % mutated.size();
                switch (random() % 3) {
                case 0:
                    mutated[at] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    mutated[at] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                    break;
                default:
                    mutated.resize(at);
                    break;
                }
                if (mutated.empty()) break;
            }
            const std::vector<double> before = slot->stateDump();
            const int result = load(*slot, mutated);
            ASSERT_TRUE(result == 1 || result == 2 || result == 3 || result == 5) << result;
            if (result != 1) {
                ASSERT_EQ(slot->stateDump(), before);
            }
            expectModesInLists(*slot, id);
        }
    }
}

}  // namespace
}  // namespace mixlo
