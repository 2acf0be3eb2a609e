// SPDX-License-Identifier: GPL-3.0-or-later
// The effects engine: one 128-frame slice through the facade of the
// multi-mode filter (a direct-filter type, a 12 dB and a 24 dB type, with
// both LFOs and the envelope follower modulating), the slot engine alone
// around a pass-through effect, the 12 and 24 dB low-passes against sox on
// the same 60 s of stereo noise, building a slot and loading a preset, and
// an engine-backed unit in a deck's effect container.
#include <benchmark/benchmark.h>

#include <cmath>
#include <ctime>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Effects/QOFXContainer.h"
#include "bench/BenchCpu.h"
#include "effects/EffectFactory.h"
#include "effects/PresetFile.h"
#include "effects/TQEffect.h"
#include "effects/TQMixloLib.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace mixlo;
using bench::childSeconds;
using bench::processSeconds;

constexpr double kSliceBudgetSeconds = kIOBufferFrames / kSessionSampleRate;  // 2.9 ms

PresetBody modulatedFilter(int type) {
    PresetBody body;
    body.effectId = 24;
    body.modeCount = 2;
    body.modes[0] = {2, 1};
    body.modes[1] = {0, type};
    body.modulation[0] = {0.3f, 0.2f, 0.1f};
    body.modulation[1] = {0.1f, 0.0f, 0.2f};
    body.lfo1Record.rateMode = 2;
    body.lfo2Record.rateMode = 0;
    body.lfo2Record.waveform = 12;
    return body;
}

// Runs slices until the benchmark stops; reports the share of the slice budget.
void runSlices(benchmark::State& state, TQMixloLib& lib) {
    std::vector<float> noise(1 << 15);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& x : noise) x = u(random);
    std::vector<float> left(kIOBufferFrames), right(kIOBufferFrames);
    lib.setActive(true);
    std::size_t at = 0;
    double position = 0;
    double energy = 0;
    for (auto _ : state) {
        std::copy_n(noise.data() + at, kIOBufferFrames, left.data());
        std::copy_n(noise.data() + at, kIOBufferFrames, right.data());
        lib.process(left.data(), right.data(), kIOBufferFrames, position);
        energy += std::fabs(left[7]);
        benchmark::DoNotOptimize(left.data());
        at = (at + kIOBufferFrames) % (noise.size() - kIOBufferFrames);
        position = std::fmod(position + kIOBufferFrames / (kSessionSampleRate / 2), 4.0);
    }
    if (!(energy > 0) || lib.engine().running == 0.0f) state.SkipWithError("the slot did not process");
    // Time per slice over the budget, in per cent.
    state.counters["budget_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSliceBudgetSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_FilterSlice(benchmark::State& state) {
    TempFolder folder;
    writePresetFile(folder / "p.tqx", {}, modulatedFilter(static_cast<int>(state.range(0))));
    auto lib = TQMixloLib::create(24, kSessionSampleRate, createEffect);
    if (lib->loadPreset(folder / "p.tqx") != kPresetLoaded) return state.SkipWithError("preset");
    runSlices(state, *lib);
}
BENCHMARK(BM_FilterSlice)->ArgName("type")->Arg(0)->Arg(4)->Arg(8)->Unit(benchmark::kMicrosecond);

// One 128-frame slice of an effect through the facade with one of its
// shipped presets (its modulators running), at the deck tempo of 120 BPM.
void BM_ShippedPresetSlice(benchmark::State& state, int type, const std::string& preset) {
    auto engine = createEffectEngine(type, kSessionSampleRate);
    auto* lib = dynamic_cast<TQMixloLib*>(engine.get());
    if (!lib) return state.SkipWithError("no engine");
    if (!preset.empty()) {
        const std::string path = std::string(MIXLO_BENCH_PRESETS) + "/" + preset + ".tqx";
        if (lib->loadPreset(path) != kPresetLoaded) return state.SkipWithError("preset");
    }
    lib->setBPM(120.0);
    lib->setKnob(0.75f);
    runSlices(state, *lib);
}

// Building an effect's slot on the main thread (its buffers reserved for the
// slowest tempo and zeroed) and loading the preset.
void BM_BuildWithPreset(benchmark::State& state, int type, const std::string& preset) {
    for (auto _ : state) {
        auto engine = createEffectEngine(type, kSessionSampleRate);
        if (!preset.empty() &&
            engine->loadPreset(std::string(MIXLO_BENCH_PRESETS) + "/" + preset + ".tqx") != kPresetLoaded)
            return state.SkipWithError("preset");
        benchmark::DoNotOptimize(engine.get());
    }
}

// The heaviest shipped preset of every effect (the reverse delay has none: its default).
const int kShippedSlices = [] {
    const std::pair<int, const char*> presets[] = {
        {3, "AutoFreeze"}, {10, "FullPhaser"},     {17, "TripppleTrap"}, {20, "JumpALotNoFadeOut"}, {12, "BitchLooper"},
        {11, "Pitchpass"}, {7, "GateLooper"},      {16, "Siren"},        {21, "Scratch"},           {19, "Standarte"},
        {8, "Loopdown"},   {18, "SpacedIllusion"}, {13, "Reactor"},      {13, "BeatfollowVerb"},    {15, ""},
    };
    for (const auto& [type, name] : presets) {
        const std::string label = *name ? name : "ReverseDelay";
        benchmark::RegisterBenchmark(("BM_ShippedPresetSlice/" + label).c_str(), BM_ShippedPresetSlice, type,
                                     std::string(name))
            ->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark(("BM_BuildWithPreset/" + label).c_str(), BM_BuildWithPreset, type,
                                     std::string(name))
            ->Unit(benchmark::kMicrosecond);
    }
    return 0;
}();

class PassThrough : public TQEffect {
public:
    PassThrough(int id, TQSystemInfo* context) : TQEffect(id, 4, context) {}
};

void BM_SlotEngineOverhead(benchmark::State& state) {
    auto lib =
        TQMixloLib::create(24, kSessionSampleRate, [](int id, TQSystemInfo* context) -> std::unique_ptr<TQEffect> {
            return std::make_unique<PassThrough>(id, context);
        });
    runSlices(state, *lib);
}
BENCHMARK(BM_SlotEngineOverhead)->Unit(benchmark::kMicrosecond);

void BM_BuildSlotAndLoadPreset(benchmark::State& state) {
    TempFolder folder;
    PresetBody body = modulatedFilter(8);
    body.name = "A 4306 preset";
    writePresetFile(folder / "p.tqx", {}, body);
    for (auto _ : state) {
        auto engine = createEffectEngine(0, kSessionSampleRate);
        if (engine->loadPreset(folder / "p.tqx") != kPresetLoaded) return state.SkipWithError("preset");
        benchmark::DoNotOptimize(engine.get());
    }
}
BENCHMARK(BM_BuildSlotAndLoadPreset)->Unit(benchmark::kMicrosecond);

// The same as a deck's container does it: the unit class, its engine slot,
// its 4306 preset from the resources and its dry-copy buffer.
void BM_BuildUnitWithPreset(benchmark::State& state) {
    for (auto _ : state) {
        auto unit = make<TQWobbelbass>();
        if (!unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice))
            return state.SkipWithError("the unit was not built");
        benchmark::DoNotOptimize(unit.get());
    }
}
BENCHMARK(BM_BuildUnitWithPreset)->Unit(benchmark::kMicrosecond);

// 60 s of stereo noise through our 12 dB (or 24 dB) low-pass and through sox's
// lowpass (once or twice cascaded), both as CPU seconds per second of audio;
// sox's decoding and writing, measured alone, is taken off its figure.
void BM_AgainstSox(benchmark::State& state) {
    const bool twentyFour = state.range(0) == 8;
    const std::size_t frames = static_cast<std::size_t>(kSessionSampleRate * 60);
    TempFolder folder;
    std::vector<float> interleaved(frames * 2);
    std::mt19937 random(60);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (float& x : interleaved) x = noise(random);
    {
        std::ofstream out(folder / "in.f32", std::ios::binary);
        out.write(reinterpret_cast<const char*>(interleaved.data()),
                  static_cast<std::streamsize>(interleaved.size() * 4));
    }
    std::string rate = std::to_string(static_cast<int>(kSessionSampleRate));
    std::string io =
        "sox -D -t f32 -r " + rate + " -c 2 '" + folder / "in.f32" + "' -t f32 '" + folder / "out.f32" + "'";
    std::string effect = twentyFour ? " lowpass 2280 1.35q lowpass 2280 1.35q" : " lowpass 2280 1.35q";
    std::vector<float> left(frames), right(frames);
    for (auto _ : state) {
        double decode = childSeconds(io);
        double sox = childSeconds(io + effect);
        if (decode < 0 || sox < 0) return state.SkipWithError("sox did not run");
        for (std::size_t i = 0; i < frames; ++i) left[i] = interleaved[2 * i], right[i] = interleaved[2 * i + 1];
        auto lib = TQMixloLib::create(24, kSessionSampleRate, createEffect);
        TempFolder presets;
        writePresetFile(presets / "p.tqx", {}, [&] {
            PresetBody body = modulatedFilter(twentyFour ? 8 : 4);
            body.modulation = {};
            body.baseValues = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
            return body;
        }());
        lib->loadPreset(presets / "p.tqx");
        lib->setActive(true);
        double start = processSeconds();
        for (std::size_t at = 0; at < frames; at += kIOBufferFrames) {
            int n = static_cast<int>(std::min<std::size_t>(kIOBufferFrames, frames - at));
            lib->process(left.data() + at, right.data() + at, n, 0.0);
        }
        double ours = processSeconds() - start;
        benchmark::DoNotOptimize(left.data());
        if (left[frames / 2] == interleaved[frames]) state.SkipWithError("the filter did not run");
        state.counters["ours_cpu_per_s"] = ours / 60.0;
        state.counters["sox_cpu_per_s"] = (sox - decode) / 60.0;
        state.counters["ratio_ours_to_sox"] = ours / std::max(sox - decode, 1e-9);
    }
}
BENCHMARK(BM_AgainstSox)->ArgName("type")->Arg(4)->Arg(8)->Iterations(1)->Unit(benchmark::kMillisecond);

// One 128-frame slice through a deck's effect container holding the
// high-pass preset unit at wet/dry 0.5 (dry copy, constant-power gains and
// the sum included). The same run times the bare engine slot with the same
// preset over as many slices: the ratio is the unit's share on top.
void BM_ContainerSlice(benchmark::State& state) {
    registerEffectsEngineClasses();
    auto container = make<QOFXContainer>();
    container->setBpmValue(120.0f);
    QOFXContainer::SlotValues values;
    values.enabled = true;
    values.parameterValue = 0.6f;
    values.wetDryValue = 0.5f;
    container->setFxType(QOFXContainer::kFx1, Value("TQHighPassFilter"), &values);
    if (!container->fx(QOFXContainer::kFx1)) return state.SkipWithError("the unit was not built");
    auto bare = createEffectEngine(0, kSessionSampleRate);
    if (bare->loadPreset(resourcesFolder() + "/Effect Presets/HighPassX1.tqx") != kPresetLoaded)
        return state.SkipWithError("preset");
    bare->setBPM(120.0);
    bare->setKnob(0.6f);
    bare->setActive(true);

    std::vector<float> noise(1 << 15);
    std::mt19937 random(1);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    for (float& x : noise) x = u(random);
    std::vector<float> left(kIOBufferFrames), right(kIOBufferFrames);
    AudioBufferList list;
    list.numberBuffers = 2;
    list.buffers[0] = {1, kIOBufferFrames * 4, left.data()};
    list.buffers[1] = {1, kIOBufferFrames * 4, right.data()};
    std::size_t at = 0;
    double changed = 0;
    for (auto _ : state) {
        std::copy_n(noise.data() + at, kIOBufferFrames, left.data());
        std::copy_n(noise.data() + at, kIOBufferFrames, right.data());
        container->processBuffer(&list, kIOBufferFrames, nullptr, nullptr, nullptr);
        changed += std::fabs(left[100] - noise[at + 100]);
        benchmark::DoNotOptimize(left.data());
        at = (at + kIOBufferFrames) % (noise.size() - kIOBufferFrames);
    }
    if (!(changed > 0)) return state.SkipWithError("the unit did not process");
    const double start = processSeconds();
    double position = 0;
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        std::copy_n(noise.data() + at, kIOBufferFrames, left.data());
        std::copy_n(noise.data() + at, kIOBufferFrames, right.data());
        bare->process(left.data(), right.data(), kIOBufferFrames, position);
        benchmark::DoNotOptimize(left.data());
        at = (at + kIOBufferFrames) % (noise.size() - kIOBufferFrames);
        position = std::fmod(position + kIOBufferFrames / (kSessionSampleRate / 2), 4.0);
    }
    const double bareSeconds = processSeconds() - start;
    state.counters["budget_percent"] =
        benchmark::Counter(static_cast<double>(state.iterations()) * kSliceBudgetSeconds / 100.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["bare_slot_us"] = bareSeconds / static_cast<double>(state.iterations()) * 1e6;
    // The benchmark's own time over the bare slot's, for the same slices.
    state.counters["ratio_to_bare_slot"] =
        benchmark::Counter(bareSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_ContainerSlice)->Unit(benchmark::kMicrosecond);

}  // namespace
