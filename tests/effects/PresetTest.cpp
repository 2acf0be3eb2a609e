// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <bit>
#include <fstream>
#include <initializer_list>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::filterBody;
using test::kRate;
using Bytes = std::vector<std::uint8_t>;

std::string writeBytes(const TempFolder& folder, const std::string& name, const Bytes& bytes) {
    std::string path = folder / name;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
}

std::unique_ptr<TQMixloLib> filterSlot() { return TQMixloLib::create(24, kRate, createEffect); }

// A body that sets every field to something other than the slot's defaults.
PresetBody richBody(std::int32_t version) {
    PresetBody b = filterBody(version);
    b.baseValues = {0.1f, 0.2f, 0.3f, 0.4f, 0.6f};
    b.bypass = 0.75f;
    b.knobDepths = {0.0f, 1.0f, 0.25f, 0.75f, 0.6f};
    b.knobCurves = {1, 12, 13, 19, 0};
    for (int t = 0; t < 5; ++t)
        for (int m = 0; m < 3; ++m)
            b.modulation[static_cast<std::size_t>(t)][static_cast<std::size_t>(m)] =
                0.01f * static_cast<float>(10 * t + m + 1);
    b.mixLaw = 3;
    b.modeCount = 2;
    b.modes[0] = {2, 0};
    b.modes[1] = {0, 9};
    b.lfo1 = {{0.7f, 0.25f, 0.9f}, {0.2f, 0.3f, 0.4f}, {2, 3, 4}};
    b.lfo1Record = {};
    b.lfo1Record.rateMode = 1;
    b.lfo1Record.playMode = 1;
    b.lfo1Record.outputSteps = 3;
    b.lfo1Record.waveform = 13;
    b.lfo1Record.divisor = 0.6f;
    for (int i = 0; i < 16; ++i) {
        b.lfo1Record.steps[static_cast<std::size_t>(i)] = 0.05f * static_cast<float>(i);
        b.lfo1Record.tableValues[static_cast<std::size_t>(i)] = static_cast<float>(i % 5);
        b.lfo1Record.tableGlides[static_cast<std::size_t>(i)] = i % 2;
    }
    b.envelope = {{0.1f, 0.8f, 0.2f}, {0.6f, 0.7f, 0.8f}, {5, 6, 7}};
    b.lfo2 = {{0.33f, 0.5f, 0.66f}, {0.9f, 0.1f, 0.5f}, {8, 9, 10}};
    b.lfo2Record = b.lfo1Record;
    b.lfo2Record.rateMode = 2;
    b.lfo2Record.waveform = 4;
    b.startQuantise = 3;
    b.name = "Rich preset";
    return b;
}

TEST(PresetFiles, EveryVersionLoadsIntoExactlyItsSettings) {
    TempFolder folder;
    for (std::int32_t v = kPresetFirstVersion; v <= kPresetLastVersion; ++v) {
        SCOPED_TRACE(v);
        PresetBody b = richBody(v);
        auto slot = filterSlot();
        std::string path = writeBytes(folder, "p.tqx", presetBytes({}, b));
        ASSERT_EQ(slot->loadPreset(path), kPresetLoaded);
        const auto& s = slot->presetValues().settings;
        const auto& m = slot->presetValues().matrix;
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(s[static_cast<std::size_t>(i)], b.baseValues[static_cast<std::size_t>(i)]);
            EXPECT_EQ(s[static_cast<std::size_t>(6 + i)], b.knobDepths[static_cast<std::size_t>(i)]);
            EXPECT_EQ(slot->engine().curveSelector(i), b.knobCurves[static_cast<std::size_t>(i)]);
            for (int k = 0; k < 3; ++k)
                EXPECT_EQ(m[static_cast<std::size_t>(5 * k + i)],
                          b.modulation[static_cast<std::size_t>(i)][static_cast<std::size_t>(k)]);
        }
        EXPECT_EQ(s[5], v >= 4305 ? 0.75f : 0.0f);
        EXPECT_EQ(s[11], 0.7f);
        EXPECT_EQ(s[22], 0.4f);
        EXPECT_EQ(s[14], 0.1f);
        EXPECT_EQ(s[25], 0.8f);
        EXPECT_EQ(s[19], 0.66f);
        EXPECT_EQ(s[26], 0.9f);
        EXPECT_EQ(slot->engine().curveSelector(5), 2);
        EXPECT_EQ(slot->engine().curveSelector(10), 7);
        EXPECT_EQ(slot->engine().curveSelector(13), 10);
        EXPECT_EQ(slot->engine().mixLaw(), 3);
        EXPECT_EQ(slot->engine().effect().getParameterMode(0), 9u);
        EXPECT_EQ(slot->engine().effect().getParameterMode(2), 0u);
        EXPECT_EQ(slot->engine().startQuantise, v >= 4301 ? 3 : 0);

        TQLfoWhirlon& lfo = slot->engine().lfo1();
        EXPECT_EQ(lfo.getParameterMode(0), 1u);
        EXPECT_EQ(lfo.playMode, 1);
        EXPECT_EQ(lfo.quantiseSteps, 3);
        EXPECT_EQ(lfo.shape, 13);
        EXPECT_EQ(lfo.rateMultiplierSelector, v >= 4306 ? 0.6f : 0.0f);
        EXPECT_EQ(lfo.stepValues[5], v >= 4304 ? 0.25f : 0.0f);
        bool table = v == 4302 || v == 4303;
        EXPECT_EQ(lfo.glideTable.value(3), table ? 3.0f : 0.0f);
        EXPECT_EQ(lfo.glideTable.glide(3), table ? 1u : 0u);
        EXPECT_EQ(slot->engine().lfo2().getParameterMode(0), 2u);
        EXPECT_EQ(slot->engine().lfo2().shape, 4);
    }
}

TEST(PresetFiles, ModeListsParseWithAndWithoutTheEndWord) {
    TempFolder folder;
    for (int count : {0, 1, 4, 5}) {
        SCOPED_TRACE(count);
        PresetBody b = filterBody();
        b.modeCount = count;
        for (int i = 0; i < count; ++i) b.modes[static_cast<std::size_t>(i)] = {i % 2 == 0 ? 0 : 2, i % 2};
        b.startQuantise = 4;
        auto slot = test::makeRecordingSlot();
        auto& log = test::recordingLog();
        log.modeCalls.clear();
        ASSERT_EQ(slot->loadPreset(writeBytes(folder, "m.tqx", presetBytes({}, b))), kPresetLoaded);
        std::vector<std::pair<int, std::uint32_t>> expected;
        for (int i = 0; i < count; ++i) expected.emplace_back(b.modes[static_cast<std::size_t>(i)].first, i % 2);
        EXPECT_EQ(log.modeCalls, expected);
        EXPECT_EQ(slot->engine().startQuantise, 4);  // the fields after the list are in step
    }
}

// The minimal preset's words as an independent tool dumps them.
TEST(PresetFiles, MinimalPresetBytesAsOdSeesThem) {
    TempFolder folder;
    PresetBody b;
    b.version = 4300;
    b.effectId = 24;
    b.modeCount = 0;
    std::string path = writeBytes(folder, "min.tqx", presetBytes({}, b));
    auto f = [](float x) { return std::bit_cast<std::int32_t>(x); };
    const std::int32_t h = f(0.5f), one = f(1.0f), zero = 0;
    // Written out in file order, independently of the writer.
    std::vector<std::int32_t> expected = {10, 0, f(120.0f), f(static_cast<float>(kRate)), 26101977, 0, 1, 0, 18467};
    auto add = [&](std::initializer_list<std::int32_t> words) { expected.insert(expected.end(), words); };
    add({4300, 24});
    add({h, h, h, h, one});                    // target bases
    add({h, h, h, h, h});                      // knob depths
    add({0, 0, 0, 0, 0});                      // knob curves
    for (int i = 0; i < 15; ++i) add({zero});  // modulation
    add({1, 6675, 0});                         // mix law, empty mode list, an ignored word
    add({h, zero, h, h, h, h, 0, 0, 0});       // LFO 1 settings, depths, curves
    add({0, 0, 0, 0});                         // LFO 1 record
    add({0});
    add({h, h, h, h, h, h, 0, 0, 0});  // envelope follower
    add({0});
    add({h, zero, h, h, h, h, 0, 0, 0});  // LFO 2
    add({0, 0, 0, 0});
    add({0});

    EXPECT_EQ(test::odWords(path), expected);

    auto slot = filterSlot();
    EXPECT_EQ(slot->loadPreset(path), kPresetLoaded);
}

TEST(PresetFiles, ResultCodesForBadFilesLeaveTheSlotAsItWas) {
    TempFolder folder;
    auto slot = filterSlot();
    ASSERT_EQ(slot->loadPreset(writeBytes(folder, "base.tqx", presetBytes({}, richBody(4306)))), kPresetLoaded);
    const std::vector<double> before = slot->stateDump();
    auto expectUnchanged = [&](const std::string& what) { EXPECT_EQ(slot->stateDump(), before) << what; };

    PresetHeader alt;
    alt.magic = kPresetMagicAlternative;
    auto other = filterBody();
    other.effectId = 25;
    struct Case {
        const char* what;
        Bytes bytes;
        int result;
    } cases[] = {
        {"wrong magic", presetBytes({.magic = 123}, filterBody()), kPresetUnreadable},
        {"empty", {}, kPresetUnreadable},
        {"70 KiB", Bytes(70 * 1024, 0), kPresetUnreadable},
        {"header version 9", presetBytes({.version = 9}, filterBody()), kPresetInvalid},
        {"word 6 = 2", presetBytes({.word6 = 2}, filterBody()), kPresetInvalid},
        {"word 7 = 15", presetBytes({.word7 = 15}, filterBody()), kPresetInvalid},
        {"word 8", presetBytes({.word8 = 18466}, filterBody()), kPresetInvalid},
        {"another effect", presetBytes({}, other), kPresetOtherEffect},
        {"a few bytes", Bytes{1, 2, 3}, kPresetInvalid},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(slot->loadPreset(writeBytes(folder, "bad.tqx", c.bytes)), c.result) << c.what;
        expectUnchanged(c.what);
    }
    EXPECT_EQ(slot->loadPreset(folder / "missing.tqx"), kPresetUnreadable);
    EXPECT_EQ(slot->loadPreset(folder.path()), kPresetUnreadable);
    EXPECT_EQ(slot->loadPreset(""), kPresetUnreadable);
    std::string fifo = folder / "fifo.tqx";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_EQ(slot->loadPreset(fifo), kPresetUnreadable);
    expectUnchanged("paths");

    auto accepted = filterSlot();
    EXPECT_EQ(accepted->loadPreset(writeBytes(folder, "alt.tqx", presetBytes(alt, filterBody()))), kPresetLoaded);
}

TEST(PresetFiles, EveryTruncationIsInvalid) {
    TempFolder folder;
    for (std::int32_t v : {4300, 4302, 4306}) {
        Bytes whole = presetBytes({}, richBody(v));
        auto slot = filterSlot();
        const std::vector<double> before = slot->stateDump();
        for (std::size_t words = 1; words * 4 < whole.size(); ++words) {
            Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(words * 4));
            int result = slot->loadPreset(writeBytes(folder, "cut.tqx", cut));
            ASSERT_EQ(result, kPresetInvalid) << v << " cut after " << words << " words";
            ASSERT_EQ(slot->stateDump(), before);
        }
    }
}

TEST(PresetFiles, EveryOutOfRangeFieldIsRejected) {
    TempFolder folder;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        void (*damage)(PresetBody&, float, float);
    } cases[] = {
        {"version 4299", [](PresetBody& b, float, float) { b.version = 4299; }},
        {"version 4307", [](PresetBody& b, float, float) { b.version = 4307; }},
        {"curve 20", [](PresetBody& b, float, float) { b.knobCurves[2] = 20; }},
        {"curve -1", [](PresetBody& b, float, float) { b.lfo2.curves[0] = -1; }},
        {"mix law 5", [](PresetBody& b, float, float) { b.mixLaw = 5; }},
        {"mix law -1", [](PresetBody& b, float, float) { b.mixLaw = -1; }},
        {"mode index 4",
         [](PresetBody& b, float, float) {
             b.modes[0] = {4, 0};
         }},
        {"mode index -1",
         [](PresetBody& b, float, float) {
             b.modes[0] = {-1, 0};
         }},
        {"index without modes",
         [](PresetBody& b, float, float) {
             b.modes[0] = {1, 0};
         }},
        {"filter type 12",
         [](PresetBody& b, float, float) {
             b.modes[1] = {0, 12};
         }},
        {"link 2",
         [](PresetBody& b, float, float) {
             b.modes[0] = {2, 2};
         }},
        {"negative mode",
         [](PresetBody& b, float, float) {
             b.modes[1] = {0, -1};
         }},
        {"rate mode 3", [](PresetBody& b, float, float) { b.lfo1Record.rateMode = 3; }},
        {"play mode 3", [](PresetBody& b, float, float) { b.lfo2Record.playMode = 3; }},
        {"output steps 65", [](PresetBody& b, float, float) { b.lfo1Record.outputSteps = 65; }},
        {"waveform 14", [](PresetBody& b, float, float) { b.lfo2Record.waveform = 14; }},
        {"start quantisation 6", [](PresetBody& b, float, float) { b.startQuantise = 6; }},
        {"NaN base", [](PresetBody& b, float n, float) { b.baseValues[1] = n; }},
        {"infinite matrix", [](PresetBody& b, float, float i) { b.modulation[4][2] = i; }},
        {"NaN bypass", [](PresetBody& b, float n, float) { b.bypass = n; }},
        {"NaN step", [](PresetBody& b, float n, float) { b.lfo2Record.steps[15] = n; }},
        {"infinite divisor", [](PresetBody& b, float, float i) { b.lfo1Record.divisor = -i; }},
        {"NaN envelope", [](PresetBody& b, float n, float) { b.envelope.values[1] = n; }},
        {"huge knob depth", [](PresetBody& b, float, float) { b.knobDepths[0] = 3e38f; }},
        {"step table of 2 patterns",
         [](PresetBody& b, float, float) { b.version = 4302, b.lfo1Record.tableHead[2] = 2; }},
        {"step table of 64 steps",
         [](PresetBody& b, float, float) { b.version = 4303, b.lfo2Record.tableHead[3] = 64; }},
    };
    auto slot = filterSlot();
    const std::vector<double> before = slot->stateDump();
    for (const Case& c : cases) {
        PresetBody b = richBody(4306);
        c.damage(b, nan, inf);
        EXPECT_EQ(slot->loadPreset(writeBytes(folder, "r.tqx", presetBytes({}, b))), kPresetInvalid) << c.what;
        EXPECT_EQ(slot->stateDump(), before) << c.what;
    }
    // A text longer than the file, and a negative text length.
    Bytes bytes = presetBytes({}, richBody(4306));
    std::size_t lengthWord = bytes.size() / 4 - 4;  // "Rich preset": 11 bytes, 3 words
    for (std::int32_t length : {1000, -4}) {
        Bytes damaged = bytes;
        for (int k = 0; k < 4; ++k)
            damaged[lengthWord * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(length >> (8 * k));
        EXPECT_EQ(slot->loadPreset(writeBytes(folder, "t.tqx", damaged)), kPresetInvalid) << length;
        EXPECT_EQ(slot->stateDump(), before);
    }
}

// A second preset that changes only the divisor still changes the rate.
TEST(PresetFiles, RateDivisorTakesEffectAtOnce) {
    TempFolder folder;
    auto slot = filterSlot();
    double increments[2];
    for (int i = 0; i < 2; ++i) {
        PresetBody b = richBody(4306);
        b.lfo1Record.divisor = i == 0 ? 0.0f : 0.6f;  // 1, then a quarter
        ASSERT_EQ(slot->loadPreset(writeBytes(folder, "d.tqx", presetBytes({}, b))), kPresetLoaded);
        increments[i] = slot->engine().lfo1().phaseIncrement();
    }
    EXPECT_GT(increments[0], 0.0);
    EXPECT_DOUBLE_EQ(increments[1], increments[0] * 0.25);
}

TEST(PresetFiles, PendingStartKeepsBypassButConsumesItsWord) {
    TempFolder folder;
    PresetBody b = richBody(4306);
    b.bypass = 1.0f;
    std::string path = writeBytes(folder, "b.tqx", presetBytes({}, b));
    auto slot = filterSlot();
    slot->setActive(true);
    ASSERT_EQ(slot->loadPreset(path), kPresetLoaded);
    EXPECT_EQ(slot->presetValues().settings[5], 0.0f);
    EXPECT_EQ(slot->engine().startQuantise, 3);  // the later fields still read in step
    auto idle = filterSlot();
    ASSERT_EQ(idle->loadPreset(path), kPresetLoaded);
    EXPECT_EQ(idle->presetValues().settings[5], 1.0f);
}

// Seeded mutations of valid presets: no crash, only the four results, no
// stored mode outside its list, and no change unless the result is 1.
TEST(PresetFiles, RandomMutationsNeverHalfApply) {
    TempFolder folder;
    std::mt19937 random(20261214);
    auto slot = filterSlot();
    std::vector<double> state = slot->stateDump();
    std::string path = folder / "mutant.tqx";
    int loaded = 0;
    for (int round = 0; round < 10000; ++round) {
        Bytes bytes = presetBytes({}, richBody(kPresetFirstVersion + static_cast<std::int32_t>(random() % 7)));
        int kind = static_cast<int>(random() % 3);
        std::size_t words = bytes.size() / 4;
        if (kind == 0) {
            for (int flips = 1 + static_cast<int>(random() % 3); flips > 0; --flips)
                bytes[random() % bytes.size()] ^= static_cast<std::uint8_t>(1u << (random() % 8));
        } else if (kind == 1) {
            std::size_t at = random() % words;
            const std::int32_t choices[] = {0,  -1,   1,    5,  12,         20,
                                            64, 6675, 4302, 24, 0x7fffffff, static_cast<std::int32_t>(random())};
            std::int32_t w = choices[random() % 12];
            for (int k = 0; k < 4; ++k)
                bytes[at * 4 + static_cast<std::size_t>(k)] = static_cast<std::uint8_t>(w >> (8 * k));
        } else {
            bytes.resize(random() % bytes.size());
        }
        {
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        }
        int result = slot->loadPreset(path);
        ASSERT_TRUE(result == 1 || result == 2 || result == 3 || result == 5) << result;
        ASSERT_LT(slot->engine().effect().getParameterMode(0), 12u);
        ASSERT_LT(slot->engine().effect().getParameterMode(2), 2u);
        std::vector<double> now = slot->stateDump();
        if (result == kPresetLoaded) {
            ++loaded;
            state = now;
        } else {
            ASSERT_EQ(now, state) << "round " << round << " result " << result;
        }
    }
    EXPECT_GT(loaded, 100);
}

}  // namespace
}  // namespace mixlo
