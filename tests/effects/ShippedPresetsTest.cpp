// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <complex>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQChunk.h"
#include "effects/TQMixloLib.h"
#include "effects/TQSliceArranger.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"
#include "tests/effects/ShippedPresetTable.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::kShipped;
using test::presetPath;
using test::Shipped;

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

// A slot of the row's effect with its preset, switched on at once (no start
// grid) at a tempo with the knob at 0.
std::unique_ptr<TQMixloLib> switchedOn(const Shipped& row, double bpm) {
    auto slot = TQMixloLib::create(engineIdForType(row.type), test::kRate, createEffect);
    EXPECT_EQ(slot->loadPreset(presetPath(row.name)), kPresetLoaded) << row.name;
    slot->setBPM(bpm);
    slot->setKnob(0.0f);
    slot->engine().startQuantise = 0;
    slot->setActive(true);
    return slot;
}

std::vector<std::uint8_t> fileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(ShippedPresets, LoadIntoTheirOwnEffectOnlyAndRoundTripByteForByte) {
    TempFolder folder;
    ASSERT_EQ(test::builtTypes().size(), 24u);  // every type of the facade
    for (const Shipped& row : kShipped) {
        SCOPED_TRACE(row.name);
        for (int type : test::builtTypes()) {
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
        // Written to a file of its own, the same to the byte for another tool.
        const std::string copy = folder / "copy.tqx";
        ASSERT_TRUE(writePresetFile(copy, header, body));
        EXPECT_TRUE(test::cmpSame(presetPath(row.name), copy));
    }
}

// A shipped preset as `od` dumps it: the words its description gives, laid out
// here field by field, with the fields it leaves out at their defaults.
struct Description {
    const char* name;
    std::int32_t effect;
    std::array<float, 5> base, knobDepths;
    std::vector<std::pair<int, std::array<float, 3>>> modulation;
    std::int32_t mixLaw;
    std::vector<std::pair<std::int32_t, std::int32_t>> modes;
    std::array<float, 3> lfo1, lfo1KnobDepths;
    std::int32_t startQuantise;
};

std::vector<std::int32_t> describedWords(const Description& d) {
    auto f = [](float x) { return std::bit_cast<std::int32_t>(x); };
    std::vector<std::int32_t> w = {10, 0, f(120.0f), f(static_cast<float>(test::kRate)), 26101977, 0, 1, 0, 18467};
    auto floats = [&](auto values) {
        for (float x : values) w.push_back(f(x));
    };
    auto zeros = [&](int n) { w.insert(w.end(), static_cast<std::size_t>(n), 0); };
    w.insert(w.end(), {4306, d.effect});
    floats(d.base);
    zeros(1);  // bypass
    floats(d.knobDepths);
    zeros(5);  // knob curves
    for (int target = 0; target < 5; ++target) {
        std::array<float, 3> amounts{};
        for (const auto& [t, a] : d.modulation)
            if (t == target) amounts = a;
        floats(amounts);
    }
    w.push_back(d.mixLaw);
    for (const auto& [parameter, mode] : d.modes) w.insert(w.end(), {parameter, mode});
    if (d.modes.size() < 5) w.push_back(6675);
    zeros(1);
    const auto half = std::array{0.5f, 0.5f, 0.5f};
    floats(d.lfo1), floats(d.lfo1KnobDepths), zeros(3);
    zeros(5 + 16);  // LFO 1 record: rate and play modes, steps, waveform, divisor; 16 steps
    zeros(1);
    floats(half), floats(half), zeros(3);  // envelope follower
    zeros(1);
    floats(std::array{0.5f, 0.0f, 0.5f}), floats(half), zeros(3);  // LFO 2
    zeros(5 + 16);
    zeros(1);
    w.push_back(d.startQuantise);
    const std::string name = d.name;
    w.push_back(static_cast<std::int32_t>(name.size()));
    for (std::size_t at = 0; at < name.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && at + k < name.size(); ++k)
            word |= static_cast<std::uint32_t>(static_cast<unsigned char>(name[at + k])) << (8 * k);
        w.push_back(static_cast<std::int32_t>(word));
    }
    return w;
}

TEST(ShippedPresets, OdDumpsTheWordsOfTheirDescriptions) {
    const Description descriptions[] = {
        {"Siren",
         8,
         {0.4f, 0.2f, 0.0f, 0.1f, 0.7f},
         {0.5f, 0.5f, 0.5f, 0.5f, 0.5f},
         {{0, {0.4f, 0, 0}}},
         1,
         {{0, 0}},
         {0.444f, 0.0f, 0.6f},
         {0.5f, 0.5f, 0.9f},
         3},
        {"powercontrolX1",
         14,
         {0.25f, 0.4f, 0.75f, 0.6f, 1.0f},
         {0.75f, 0.5f, 0.5f, 0.5f, 0.5f},
         {},
         0,
         {{0, 1}, {1, 0}},
         {0.5f, 0.0f, 0.5f},
         {0.5f, 0.5f, 0.5f},
         3},
    };
    for (const Description& d : descriptions) {
        SCOPED_TRACE(d.name);
        EXPECT_EQ(test::odWords(presetPath(d.name)), describedWords(d));
    }
}

// The synced LFO of each preset that has one: its period at two tempos, and
// the effect's first parameter, rendered, repeating with that period.
TEST(ShippedPresets, SyncedLfosRunAtTheirPeriodInBeats) {
    for (const Shipped& row : kShipped) {
        if (row.lfoBeats == 0) continue;
        for (double bpm : {90.0, 120.0, 128.0, 174.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = TQMixloLib::create(engineIdForType(row.type), test::kRate, createEffect);
            ASSERT_EQ(slot->loadPreset(presetPath(row.name)), kPresetLoaded);
            slot->setBPM(bpm);
            slot->setActive(true);
            // The parameter LFO 1 drives, as the preset's modulation matrix says.
            std::vector<std::uint8_t> bytes = fileBytes(presetPath(row.name));
            TQChunk chunk(bytes);
            PresetHeader header;
            PresetBody body;
            ASSERT_EQ(readPresetHeader(chunk, header), kPresetLoaded);
            ASSERT_EQ(readPresetBody(chunk, engineIdForType(row.type), body), PresetBodyRead::Read);
            int target = 0;
            while (target < 3 && body.modulation[static_cast<std::size_t>(target)][0] == 0.0f) ++target;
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
                trace.push_back(slot->engine().effect().parameterValue(target));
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

const Shipped& shipped(const std::string& name) {
    return *std::find_if(std::begin(kShipped), std::end(kShipped), [&](const Shipped& r) { return r.name == name; });
}

// The notches of a phaser preset's slot after `frames` of rendering at a
// knob: the effect is held where it stands (glides settled, the sweep no
// longer fed) and an impulse through it shows its response, whose local
// minima from 20 Hz to just below Nyquist are returned in Hz.
std::vector<double> phaserNotches(const char* name, float knob, std::size_t frames) {
    auto slot = switchedOn(shipped(name), 120.0);
    slot->setKnob(knob);
    std::vector<float> left(frames, 0.1f), right(frames, 0.1f);
    for (std::size_t at = 0; at < frames; at += 128) {
        int n = static_cast<int>(std::min<std::size_t>(128, frames - at));
        slot->process(left.data() + at, right.data() + at, n,
                      std::fmod(static_cast<double>(at) / test::kBeatAt120, 4.0));
    }
    TQEffect& fx = slot->engine().effect();
    std::vector<float> l(200), r(200);
    for (int period = 0; period < 5; ++period) {
        fx.updateGlides();
        fx.process(l.data(), r.data(), 200);
    }
    fx.updateGlides();
    fx.initState();
    const std::size_t n = 8192;
    l.assign(n, 0.0f);
    r.assign(n, 0.0f);
    l[0] = 1.0f;
    fx.process(l.data(), r.data(), static_cast<int>(n));
    std::vector<double> hz, level;
    for (double f = 20.0; f < 0.49 * test::kRate; f *= 1.01) {
        std::complex<double> sum = 0;
        for (std::size_t i = 0; i < n; ++i)
            sum += static_cast<double>(l[i]) * std::polar(1.0, -2 * M_PI * f * static_cast<double>(i) / test::kRate);
        hz.push_back(f);
        level.push_back(std::abs(sum));
    }
    std::vector<double> notches;
    for (std::size_t i = 1; i + 1 < level.size(); ++i)
        if (level[i] < level[i - 1] && level[i] <= level[i + 1]) notches.push_back(hz[i]);
    return notches;
}

// Eight stages make four notches wherever the sweep stands; by hand, the
// lowest notch of the four-stage phaser climbs all the way with the knob.
TEST(ShippedPresets, PhaserNotchesFollowTheirStagesAndTheKnob) {
    for (std::size_t frames : {test::kSecond / 4, 3 * test::kSecond / 5, 11 * test::kSecond / 10})
        EXPECT_EQ(phaserNotches("Stage8", 0.5f, frames).size(), 4u) << frames;
    double last = 0;
    for (float knob : {0.0f, 0.25f, 0.5f, 0.75f, 1.0f}) {
        std::vector<double> notches = phaserNotches("powercontrolX1", knob, test::kSecond / 2);
        ASSERT_FALSE(notches.empty()) << knob;
        EXPECT_GT(notches[0], last * 1.05) << knob;
        last = notches[0];
    }
}

// Clicks into the frozen room, one render each, against the render without
// one: a click in the first half of a bar rings on in the tail, one in the
// second half changes nothing after itself.
TEST(ShippedPresets, AutoFreezeTakesClicksInTheFirstHalfOfEachBarOnly) {
    const auto frames = static_cast<std::size_t>(12 * test::kBeatAt120);
    auto render = [&](std::size_t click) {
        auto slot = switchedOn(shipped("AutoFreeze"), 120.0);
        std::vector<float> left(frames, 0.0f), right(frames, 0.0f);
        if (click < frames) left[click] = right[click] = 0.5f;
        for (std::size_t at = 0; at < frames; at += 128)
            slot->process(left.data() + at, right.data() + at,
                          static_cast<int>(std::min<std::size_t>(128, frames - at)),
                          std::fmod(static_cast<double>(at) / test::kBeatAt120, 4.0));
        return left;
    };
    const std::vector<float> quiet = render(frames);
    for (double beat : {0.3, 1.6, 2.4, 3.7, 4.5, 5.2, 6.6, 7.5}) {
        SCOPED_TRACE(beat);
        const auto click = static_cast<std::size_t>(beat * test::kBeatAt120);
        const std::vector<float> out = render(click);
        double after = 0;
        for (std::size_t i = click + 1; i < frames; ++i) after = std::max<double>(after, std::fabs(out[i] - quiet[i]));
        if (std::fmod(beat, 4.0) < 2.0)
            EXPECT_GT(after, 1e-3);
        else
            EXPECT_EQ(after, 0.0);
    }
}

// The first segment of each slice preset, counted frame by frame on the slot.
TEST(ShippedPresets, SliceSegmentsLastTheirBeats) {
    for (const Shipped& row : kShipped) {
        if (row.segmentBeats == 0) continue;
        for (double bpm : {120.0, 128.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = switchedOn(row, bpm);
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

TEST(ShippedPresets, TonalNotesAtKnobZero) {
    for (const Shipped& row : kShipped) {
        if (!row.note) continue;
        SCOPED_TRACE(row.name);
        auto slot = switchedOn(row, 120.0);
        std::vector<float> left(400, 0.1f), right(400, 0.1f);
        slot->process(left.data(), right.data(), 400, 0.0);
        const TQEffect& effect = slot->engine().effect();
        EXPECT_EQ(effect.getParameterText(0, effect.parameterValue(0)), row.note);
    }
}

// The loop of each looper preset, switched on at knob 0 on a slot, at two tempos.
TEST(ShippedPresets, LoopsLastTheirBeats) {
    for (const Shipped& row : kShipped) {
        if (row.loopBeats == 0) continue;
        for (double bpm : {120.0, 128.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = switchedOn(row, bpm);
            std::vector<float> left(400, 0.1f), right(400, 0.1f);
            slot->process(left.data(), right.data(), 400, 0.0);
            const TQEffect& effect = slot->engine().effect();
            EXPECT_NEAR(test::loopFrames(effect), row.loopBeats * slot->context().samplesPerBeat, 1.0);
        }
    }
}

// The first echo of each delay preset at knob 0 on a slot, at two tempos: the
// pitch delay's delay field less its heads' offset of 1024 frames, or the
// filter bank's second tap.
TEST(ShippedPresets, EchoesLastTheirBeats) {
    for (const Shipped& row : kShipped) {
        if (row.echoBeats == 0) continue;
        for (double bpm : {120.0, 128.0}) {
            SCOPED_TRACE(testing::Message() << row.name << " at " << bpm);
            auto slot = switchedOn(row, bpm);
            // A second of rendering: the filter bank's taps glide for 100 ms first.
            std::vector<float> left(64, 0.1f), right(64, 0.1f);
            for (int block = 0; block < 700; ++block) slot->process(left.data(), right.data(), 64, 0.0);
            const TQEffect& effect = slot->engine().effect();
            EXPECT_NEAR(test::echoFrames(effect), row.echoBeats * slot->context().samplesPerBeat, 1.0);
        }
    }
}

}  // namespace
}  // namespace mixlo
