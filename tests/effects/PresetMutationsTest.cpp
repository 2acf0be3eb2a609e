// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/EffectFactory.h"
#include "effects/ParameterModes.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

const std::filesystem::path kPresets = std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets";

Bytes fileBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The body of a preset file and the engine id it names.
PresetBody bodyOf(const Bytes& bytes, PresetHeader& header) {
    TQChunk probe(bytes);
    PresetBody body;
    EXPECT_EQ(readPresetHeader(probe, header), kPresetLoaded);
    readPresetBody(probe, -1, body);
    const std::int32_t id = body.effectId;
    TQChunk chunk(bytes);
    EXPECT_EQ(readPresetHeader(chunk, header), kPresetLoaded);
    EXPECT_EQ(readPresetBody(chunk, id, body), PresetBodyRead::Read);
    return body;
}

int load(TQMixloLib& slot, const Bytes& bytes) {
    TQChunk chunk(bytes);
    return slot.loadPresetChunk(chunk);
}

bool modesInside(TQMixloLib& slot) {
    const TQEffect& effect = slot.engine().effect();
    for (int index = 0; index < 5; ++index)
        if (hasModes(effect.engineId(), index) &&
            !modeAccepted(effect.engineId(), index, effect.getParameterMode(index)))
            return false;
    return true;
}

// Seeded bit flips, word replacements and truncations of every shipped
// preset, loaded into that preset's effect: only the four results, every
// moded parameter inside its list, and nothing changed unless it loaded.
TEST(ShippedPresetMutations, NeverHalfApply) {
    std::mt19937 random(20261216);
    int presets = 0;
    for (const auto& entry : std::filesystem::directory_iterator(kPresets)) {
        SCOPED_TRACE(entry.path().filename().string());
        const Bytes original = fileBytes(entry.path());
        PresetHeader header;
        const PresetBody body = bodyOf(original, header);
        auto slot = TQMixloLib::create(body.effectId, test::kRate, createEffect);
        ASSERT_TRUE(slot);
        ++presets;
        std::vector<double> state = slot->stateDump();
        for (int round = 0; round < 10000; ++round) {
            Bytes bytes = original;
            const std::size_t words = bytes.size() / 4;
            switch (random() % 3) {
            case 0:
                for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
                    bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
                break;
            case 1: {
                const std::int32_t choices[] = {0,  -1,   1,    5,  12,         27,
                                                64, 6675, 4302, 24, 0x7fffffff, static_cast<std::int32_t>(random())};
                const std::int32_t w = choices[random() % 12];
                std::memcpy(bytes.data() + (random() % words) * 4, &w, 4);
                break;
            }
            default:
                bytes.resize(random() % bytes.size());
                break;
            }
            const int result = load(*slot, bytes);
            ASSERT_TRUE(result == 1 || result == 2 || result == 3 || result == 5) << result;
            ASSERT_TRUE(modesInside(*slot)) << "round " << round;
            std::vector<double> now = slot->stateDump();
            if (result == kPresetLoaded)
                state = std::move(now);
            else
                ASSERT_EQ(now, state) << "round " << round << " result " << result;
        }
    }
    EXPECT_EQ(presets, 56);
}

// A mode past its parameter's list, or a text claiming 2 GiB: refused whole.
TEST(ShippedPresetMutations, HostileModesAndLengthsAreRefused) {
    struct Case {
        const char* preset;
        int index;
        std::int32_t mode;
    };
    const Case cases[] = {
        {"FullPhaser", 0, 6},  // a ninth stage
        {"Octavius", 0, 24},   // a note mode past the scales
        {"Pitchpass", 3, 27},  // a pitch mode past the filters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        PresetHeader header;
        PresetBody body = bodyOf(fileBytes(kPresets / (std::string(c.preset) + ".tqx")), header);
        auto slot = TQMixloLib::create(body.effectId, test::kRate, createEffect);
        const std::vector<double> before = slot->stateDump();
        body.modes[0] = {c.index, c.mode};
        EXPECT_EQ(load(*slot, presetBytes(header, body)), kPresetInvalid);
        EXPECT_EQ(slot->stateDump(), before);
    }
    // A name length of 2 GiB.
    Bytes bytes = fileBytes(kPresets / "FullPhaser.tqx");
    auto slot = TQMixloLib::create(14, test::kRate, createEffect);
    const std::vector<double> before = slot->stateDump();
    const std::int32_t huge = 0x7fffffff;
    std::memcpy(bytes.data() + (bytes.size() / 4 - 4) * 4, &huge, 4);  // "FullPhaser": 3 words after its length
    EXPECT_EQ(load(*slot, bytes), kPresetInvalid);
    EXPECT_EQ(slot->stateDump(), before);
}

}  // namespace
}  // namespace mixlo
