// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include "MixloTestPaths.h"
#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQFilterPattern.h"
#include "effects/TQFlangerWhirlon.h"
#include "effects/TQMixloLib.h"
#include "effects/TQReverbHQ.h"
#include "effects/TQVowelFilterWhirlon.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/effects/ShippedPresetTable.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

std::string presetPath(const std::string& name) {
    return std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources/Effect Presets/" + name + ".tqx";
}

struct Shipped {
    const char* name;
    int type;
    int engineId;
};
constexpr Shipped kShipped[] = {
    {"FilterMachine", 1, 25}, {"HinkNHonk", 1, 25}, {"Sylvester", 1, 25}, {"Toleranz", 2, 27}, {"JaiJaiJaJa", 23, 18},
    {"vowelLfo", 23, 18},     {"DynaDrive", 5, 23}, {"gressor", 5, 23},   {"Addverb", 14, 13}, {"TurnItOff", 14, 13},
};

// Where a signal of block-by-block values crosses `level` upward, in frames;
// the mean distance between the crossings.
struct Crossings {
    std::vector<double> at;
    bool below = false;
    void add(double frame, double value, double level) {
        if (below && value >= level) at.push_back(frame);
        below = value < level;
    }
    double period() const { return (at.back() - at.front()) / static_cast<double>(at.size() - 1); }
};

TEST(EnginePresets, LoadIntoTheirEngineAndRoundTripByteForByte) {
    TempFolder folder;
    for (const Shipped& s : kShipped) {
        SCOPED_TRACE(s.name);
        for (int type : test::builtTypes()) {
            auto engine = createEffectEngine(type, test::kRate);
            EXPECT_EQ(engine->loadPreset(presetPath(s.name)), type == s.type ? kPresetLoaded : kPresetOtherEffect)
                << "type " << type;
        }
        TQChunk chunk;
        ASSERT_TRUE(chunk.loadFromFile(presetPath(s.name), kPresetMaxBytes));
        PresetHeader header;
        PresetBody body;
        ASSERT_EQ(readPresetHeader(chunk, header), kPresetLoaded);
        ASSERT_EQ(readPresetBody(chunk, s.engineId, body), PresetBodyRead::Read);
        EXPECT_EQ(body.name, s.name);
        EXPECT_EQ(presetBytes(header, body), chunk.bytes());
        const std::string copy = folder / "copy.tqx";
        ASSERT_TRUE(writePresetFile(copy, header, body));
        EXPECT_TRUE(test::cmpSame(presetPath(s.name), copy));
    }
}

// The slot of a shipped preset with the knob at `knob`.
std::unique_ptr<TQMixloLib> shippedSlot(const Shipped& s, float knob) {
    auto slot = TQMixloLib::create(s.engineId, test::kRate, createEffect);
    EXPECT_EQ(slot->loadPreset(presetPath(s.name)), kPresetLoaded);
    slot->setKnob(knob);
    return slot;
}

TEST(EnginePresets, FilterMachineKnobPicksThePattern) {
    // Pattern 0: 1/8, 3/8, then 1/8 bars; pattern 10 (knob 0.4): four quarter bars.
    struct Case {
        float knob;
        std::vector<std::size_t> boundaries;
    } cases[] = {{0.0f,
                  {test::kSecond / 4, test::kSecond, 5 * test::kSecond / 4, 3 * test::kSecond / 2,
                   7 * test::kSecond / 4, 2 * test::kSecond}},
                 {0.4f, {test::kSecond / 2, test::kSecond, 3 * test::kSecond / 2, 2 * test::kSecond}}};
    for (const Case& c : cases) {
        auto slot = shippedSlot(kShipped[0], c.knob);
        std::vector<float> out = test::renderSlot(*slot, test::noise(90000, 4, 0.3f, 0.2f));
        EXPECT_EQ(static_cast<TQFilterPattern&>(slot->engine().effect()).pattern(), c.knob == 0.0f ? 0 : 10);
        for (std::size_t end : c.boundaries) EXPECT_EQ(out[end], 0.0f) << c.knob << " " << end;
    }
}

TEST(EnginePresets, SylvesterSweepsTwiceABeatAtEveryTempo) {
    for (double bpm : {90.0, 120.0, 174.0}) {
        SCOPED_TRACE(bpm);
        auto slot = shippedSlot(kShipped[2], 0.5f);
        slot->setBPM(bpm);
        slot->setActive(true);
        auto& fx = static_cast<TQFilterPattern&>(slot->engine().effect());
        // The sweep value block by block; its rising crossings of the middle mark the cycles.
        std::vector<float> left(64), right(64);
        Crossings crossings;
        const double mid = 0.5 * (0.05 + 0.7);
        for (int block = 0; block < 4000; ++block) {
            left.assign(64, 0.1f);
            right = left;
            slot->process(left.data(), right.data(), 64, 0.0);
            crossings.add(64.0 * block, fx.sweepValue(), mid);
        }
        ASSERT_GE(crossings.at.size(), 10u);
        const double period = crossings.period();
        const double beat = test::kRate * 60.0 / bpm;
        EXPECT_NEAR(period, beat / 2, 0.01 * beat / 2);
    }
}

TEST(EnginePresets, ToleranzSweepsOnceABarAndItsKnobFeedsBack) {
    for (double bpm : {90.0, 120.0, 174.0}) {
        SCOPED_TRACE(bpm);
        auto slot = shippedSlot(kShipped[3], 1.0f);
        slot->setBPM(bpm);
        slot->setActive(true);
        auto& fx = static_cast<TQFlangerWhirlon&>(slot->engine().effect());
        std::vector<float> left(200), right(200);
        Crossings crossings;
        const double bar = 4 * test::kRate * 60.0 / bpm;
        // The middle of the swept range: the rest delay plus half the LFO's reach.
        const double mid = 0.5 * (fx.delayTarget(0.2f, 0) + fx.delayTarget(0.8f, 0));
        for (int block = 0; block < static_cast<int>(5 * bar / 200); ++block) {
            left.assign(200, 0.0f);
            right = left;
            slot->process(left.data(), right.data(), 200, 0.0);
            crossings.add(200.0 * block, fx.currentDelay(0), mid);
        }
        ASSERT_GE(crossings.at.size(), 3u);
        EXPECT_NEAR(crossings.period(), bar, 0.01 * bar);
        EXPECT_NEAR(fx.parameterValue(2), 0.8f, 1e-6);
    }
}

TEST(EnginePresets, VowelSweepsFollowTheTempoAndTheKnob) {
    struct Case {
        const Shipped& preset;
        float knob;
        double beats;  // one vowel cycle
    } cases[] = {{kShipped[4], 0.5f, 0.25}, {kShipped[4], 0.0f, 0.5}, {kShipped[5], 0.5f, 4.0}};
    for (const Case& c : cases) {
        for (double bpm : {90.0, 120.0, 174.0}) {
            SCOPED_TRACE(testing::Message() << c.preset.name << " knob " << c.knob << " at " << bpm);
            auto slot = shippedSlot(c.preset, c.knob);
            slot->setBPM(bpm);
            slot->setActive(true);
            auto& fx = static_cast<TQVowelFilterWhirlon&>(slot->engine().effect());
            const double cycle = c.beats * test::kRate * 60.0 / bpm;
            std::vector<float> left(200), right(200);
            Crossings crossings;
            double low = 1, high = 0;
            std::vector<float> mixes;
            for (int block = 0; block < static_cast<int>(12 * cycle / 200); ++block) {
                left.assign(200, 0.0f);
                right = left;
                slot->process(left.data(), right.data(), 200, 0.0);
                mixes.push_back(fx.mixPosition());
            }
            for (float m : mixes) low = std::min<double>(low, m), high = std::max<double>(high, m);
            for (std::size_t i = 0; i < mixes.size(); ++i)
                crossings.add(200.0 * static_cast<double>(i), mixes[i], 0.5 * (low + high));
            ASSERT_GE(crossings.at.size(), 8u);
            EXPECT_NEAR(crossings.period(), cycle, 0.01 * cycle);
        }
    }
    // vowelLfo's knob sets how far the sweep reaches.
    double reach[2];
    for (int k = 0; k < 2; ++k) {
        auto slot = shippedSlot(kShipped[5], k == 0 ? 0.5f : 1.0f);
        slot->setActive(true);
        auto& fx = static_cast<TQVowelFilterWhirlon&>(slot->engine().effect());
        std::vector<float> left(200), right(200);
        reach[k] = 0;
        for (int block = 0; block < 2000; ++block) {
            slot->process(left.data(), right.data(), 200, 0.0);
            reach[k] = std::max<double>(reach[k], fx.mixPosition());
        }
    }
    EXPECT_NEAR(reach[0], 0.5, 0.02);
    EXPECT_NEAR(reach[1], 1.0, 0.02);
}

TEST(EnginePresets, DynaDriveBreaksUpMoreWhenLouder) {
    double last = -1;
    for (double db : {-30.0, -20.0, -10.0}) {
        auto slot = shippedSlot(kShipped[6], 0.5f);
        std::vector<float> x(static_cast<std::size_t>(test::kRate));
        for (std::size_t i = 0; i < x.size(); ++i)
            x[i] = static_cast<float>(std::pow(10.0, db / 20) * std::sin(2 * M_PI * 1000 * i / test::kRate));
        std::vector<float> y = test::renderSlot(*slot, x);
        auto component = [&y](double hz) {
            std::complex<double> sum = 0;
            for (std::size_t i = y.size() / 2; i < y.size(); ++i)
                sum += static_cast<double>(y[i]) * std::polar(1.0, -2 * M_PI * hz * i / test::kRate);
            return std::abs(sum);
        };
        double harmonics = 0;
        for (int h = 2; h <= 8; ++h) harmonics += component(1000.0 * h) * component(1000.0 * h);
        const double thd = std::sqrt(harmonics) / component(1000);
        EXPECT_GT(thd, last) << db;
        last = thd;
    }
}

TEST(EnginePresets, AddverbGrowsWithTheKnobAndTurnItOffHoldsItsTail) {
    double last = 0;
    for (float knob : {0.0f, 0.5f, 1.0f}) {
        auto slot = shippedSlot(kShipped[8], knob);
        test::renderSlot(*slot, std::vector<float>(4000, 0.0f));
        auto& fx = static_cast<TQReverbHQ&>(slot->engine().effect());
        EXPECT_GT(fx.reverbTime(), last) << knob;
        EXPECT_EQ(fx.modeCutoff(), 0.12834f);
        last = fx.reverbTime();
    }
    // With the knob at the top the reverb takes no input: dry noise passes alone.
    auto slot = shippedSlot(kShipped[9], 1.0f);
    const std::vector<float> input = test::noise(20000, 8, 0.5f);
    std::vector<float> out = test::renderSlot(*slot, input);
    for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], input[i]) << i;
}

}  // namespace
}  // namespace mixlo
