// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "effects/TQSliceArranger.h"
#include "effects/TQSystemInfo.h"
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

// One row per shipped preset: its effect type and the property its
// description promises: an LFO period in beats, an echo in frames, or the
// length of a segment (the first slice step) in beats.
struct Shipped {
    const char* name;
    int type;
    double lfoBeats;      // 0: no synced LFO
    double echoFrames;    // 0: no fixed echo
    double segmentBeats;  // 0: no segments
};
constexpr Shipped kShipped[] = {
    {"HighPassX1", 0, 0, 0, 0},      {"LowPassX1", 0, 0, 0, 0},        {"WobbelPass", 0, 1, 0, 0},
    {"Wobbelbass", 0, 2, 0, 0},      {"AutoFreeze", 3, 0, 1116, 0},    {"powercontrol", 10, 4, 0, 0},
    {"powercontrolX1", 10, 8, 0, 0}, {"FullPhaser", 10, 2, 0, 0},      {"Stage8", 10, 1, 0, 0},
    {"BassGun", 17, 0, 0, 0.25},     {"SnareGun", 17, 0, 0, 0.5},      {"Turnaround", 17, 0, 0, 0.5},
    {"BumbleBee", 17, 0, 0, 0.25},   {"complexer", 17, 0, 0, 1.0 / 3}, {"Raumzeit", 17, 0, 0, 1.5},
    {"Slow Up", 17, 0, 0, 0.5},      {"TripppleTrap", 17, 0, 0, 0.75}, {"UngUng", 17, 0, 0, 0.5},
    {"WakeUp", 17, 0, 0, 0.75},
};
constexpr int kBuiltTypes[] = {0, 3, 10, 17};

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedPresets, LoadIntoTheirOwnEffectOnlyAndRoundTripByteForByte) {
    for (const Shipped& row : kShipped) {
        SCOPED_TRACE(row.name);
        for (int type : kBuiltTypes) {
            auto engine = createEffectEngine(type, test::kRate);
            ASSERT_TRUE(engine);
            EXPECT_EQ(engine->loadPreset(presetPath(row.name)), type == row.type ? kPresetLoaded : kPresetOtherEffect)
                << "type " << type;
        }
        std::vector<std::uint8_t> bytes = fileBytes(presetPath(row.name));
        TQChunk chunk(bytes);
        PresetHeader header;
        PresetBody body;
        ASSERT_EQ(readPresetHeader(chunk, header), kPresetLoaded);
        ASSERT_EQ(readPresetBody(chunk, engineIdForType(row.type), body), PresetBodyRead::Read);
        EXPECT_EQ(body.name, row.name);
        EXPECT_EQ(presetBytes(header, body), bytes);
    }
}

// The synced LFO of each preset that has one: its period at two tempos, and
// the effect's first parameter, rendered, repeating with that period.
TEST(ShippedPresets, SyncedLfosRunAtTheirPeriodInBeats) {
    for (const Shipped& row : kShipped) {
        if (row.lfoBeats == 0) continue;
        for (double bpm : {120.0, 128.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = TQMixloLib::create(engineIdForType(row.type), test::kRate, createEffect);
            ASSERT_EQ(slot->loadPreset(presetPath(row.name)), kPresetLoaded);
            slot->setBPM(bpm);
            slot->setActive(true);
            const double beat = test::kRate * 60.0 / bpm;
            EXPECT_NEAR(slot->engine().lfo1().phaseIncrement(),
                        200.0 / (2.0 * std::trunc(row.lfoBeats / 2.0 * slot->context().samplesPerBeat)), 1e-9);
            // One value of the swept parameter per control period, over 8 LFO periods.
            std::vector<float> left(200), right(200);
            std::vector<double> trace;
            auto periods = static_cast<std::size_t>(8 * row.lfoBeats * beat / 200.0);
            for (std::size_t k = 0; k < periods; ++k) {
                std::fill(left.begin(), left.end(), 0.1f);
                std::fill(right.begin(), right.end(), 0.1f);
                slot->process(left.data(), right.data(), 200, std::fmod(k * 200.0 / beat, 4.0));
                trace.push_back(slot->engine().effect().parameterValue(0));
            }
            double mean = 0;
            for (double v : trace) mean += v / static_cast<double>(trace.size());
            double bestPeriod = 0, bestPower = -1;
            for (double period = 0.5 * beat / 200; period <= 10 * beat / 200; period *= 1.001) {
                std::complex<double> sum = 0;
                for (std::size_t i = 0; i < trace.size(); ++i)
                    sum += (trace[i] - mean) * std::polar(1.0, -2 * M_PI * static_cast<double>(i) / period);
                if (std::norm(sum) > bestPower) bestPower = std::norm(sum), bestPeriod = period;
            }
            EXPECT_NEAR(bestPeriod * 200.0 / beat, row.lfoBeats, 0.01 * row.lfoBeats);
        }
    }
}

// The first segment of each slice preset, counted frame by frame on the slot.
TEST(ShippedPresets, SliceSegmentsLastTheirBeats) {
    for (const Shipped& row : kShipped) {
        if (row.segmentBeats == 0) continue;
        for (double bpm : {120.0, 128.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = TQMixloLib::create(engineIdForType(row.type), test::kRate, createEffect);
            ASSERT_EQ(slot->loadPreset(presetPath(row.name)), kPresetLoaded);
            slot->setBPM(bpm);
            slot->engine().startQuantise = 0;
            slot->setActive(true);
            auto& slices = dynamic_cast<TQSliceArranger&>(slot->engine().effect());
            float left = 0.1f, right = 0.1f;
            slot->process(&left, &right, 1, 0.0);
            int frames = 1;
            while (slices.stepIndex() == 0 && frames < 200000) {
                slot->process(&left, &right, 1, 0.0);
                ++frames;
            }
            // A step changes one frame before its nominal end (it reads the frame before its slice),
            // and a hard fill of three repeats drops the remainder of its division by three.
            EXPECT_NEAR(frames, row.segmentBeats * slot->context().samplesPerBeat, 3.0);
        }
    }
}

}  // namespace
}  // namespace mixlo
