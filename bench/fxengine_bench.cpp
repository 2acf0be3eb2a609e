// SPDX-License-Identifier: GPL-3.0-or-later
// The effects engine: one 128-frame slice through the facade of the
// multi-mode filter (a direct-filter type, a 12 dB and a 24 dB type, with
// both LFOs and the envelope follower modulating), the slot engine alone
// around a pass-through effect, the 12 and 24 dB low-passes against sox on
// the same 60 s of stereo noise, building a slot and loading a preset, and
// an engine-backed unit in a deck's effect container; then each engine effect
// at its costliest setting, its building, and the effects against their
// nearest sox or rubberband counterparts.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <array>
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

// Runs slices until the benchmark stops; reports the share of the slice
// budget and, given an aim (per cent of the budget), the share over the aim
// (ratio_to_aim, at most 1 to meet it).
void runSlices(benchmark::State& state, TQMixloLib& lib, double aimPercent = 0.0) {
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
    if (aimPercent > 0.0) {
        state.counters["aim_percent"] = aimPercent;
        state.counters["ratio_to_aim"] =
            benchmark::Counter(static_cast<double>(state.iterations()) * kSliceBudgetSeconds * aimPercent / 100.0,
                               benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    }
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
void BM_ShippedPresetSlice(benchmark::State& state, int type, const std::string& preset, double aimPercent) {
    auto engine = createEffectEngine(type, kSessionSampleRate);
    auto* lib = dynamic_cast<TQMixloLib*>(engine.get());
    if (!lib) return state.SkipWithError("no engine");
    if (!preset.empty()) {
        const std::string path = std::string(MIXLO_BENCH_PRESETS) + "/" + preset + ".tqx";
        if (lib->loadPreset(path) != kPresetLoaded) return state.SkipWithError("preset");
    }
    lib->setBPM(120.0);
    lib->setKnob(0.75f);
    runSlices(state, *lib, aimPercent);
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

// The heaviest shipped preset of every effect (the reverse delay has none:
// its default), and every preset of the filter bank (type 18), whose aim is
// 0.5 % of the slice.
const int kShippedSlices = [] {
    const std::pair<int, const char*> presets[] = {
        {3, "AutoFreeze"},   {10, "FullPhaser"}, {17, "TripppleTrap"},   {20, "JumpALotNoFadeOut"},
        {12, "BitchLooper"}, {11, "Pitchpass"},  {7, "GateLooper"},      {16, "Siren"},
        {21, "Scratch"},     {19, "Standarte"},  {8, "Loopdown"},        {18, "SpacedIllusion"},
        {18, "cavedrop"},    {13, "Reactor"},    {13, "BeatfollowVerb"}, {15, ""},
    };
    for (const auto& [type, name] : presets) {
        const std::string label = *name ? name : "ReverseDelay";
        benchmark::RegisterBenchmark(("BM_ShippedPresetSlice/" + label).c_str(), BM_ShippedPresetSlice, type,
                                     std::string(name), type == 18 ? 0.5 : 0.0)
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

// Stereo noise of `frames` frames, interleaved, also written as raw floats to "in.f32" in `folder`.
std::vector<float> writeNoise(const TempFolder& folder, std::size_t frames) {
    std::vector<float> interleaved(frames * 2);
    std::mt19937 random(60);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (float& x : interleaved) x = noise(random);
    std::ofstream out(folder / "in.f32", std::ios::binary);
    out.write(reinterpret_cast<const char*>(interleaved.data()), static_cast<std::streamsize>(interleaved.size() * 4));
    return interleaved;
}

// Switches the slot on and runs both channels through it in host blocks; the CPU seconds it took.
double processWhole(TQMixloLib& lib, std::vector<float>& left, std::vector<float>& right) {
    lib.setActive(true);
    const double start = processSeconds();
    for (std::size_t at = 0; at < left.size(); at += kIOBufferFrames) {
        int n = static_cast<int>(std::min<std::size_t>(kIOBufferFrames, left.size() - at));
        lib.process(left.data() + at, right.data() + at, n, 0.0);
    }
    const double seconds = processSeconds() - start;
    benchmark::DoNotOptimize(left.data());
    return seconds;
}

// 60 s of stereo noise through our 12 dB (or 24 dB) low-pass and through sox's
// lowpass (once or twice cascaded), both as CPU seconds per second of audio;
// sox's decoding and writing, measured alone, is taken off its figure.
void BM_AgainstSox(benchmark::State& state) {
    const bool twentyFour = state.range(0) == 8;
    const std::size_t frames = static_cast<std::size_t>(kSessionSampleRate * 60);
    TempFolder folder;
    const std::vector<float> interleaved = writeNoise(folder, frames);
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
        double ours = processWhole(*lib, left, right);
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

// The engine effects, each at its costliest setting: a writer-made full-wet
// preset with both LFOs and the envelope follower modulating the parameters
// the setting leaves free.
struct EngineEffectCase {
    const char* label;
    int engineId;
    std::array<float, 4> values;
    std::vector<std::pair<std::int32_t, std::int32_t>> modes;
    bool modulated;
    double aimPercent;
};

const std::vector<EngineEffectCase>& engineEffectCases() {
    static const std::vector<EngineEffectCase> cases = {
        {"stretcher, ten voices", 4, {0.0f, 1.0f, 0.0f, 0.0f}, {{0, 0}, {1, 1}, {2, 2}}, false, 1.0},
        {"reverb HQ, size gliding", 13, {0.6f, 0.5f, 0.5f, 1.0f}, {{2, 8}}, true, 0.5},
        {"reverb HQ, settled", 13, {0.6f, 0.5f, 0.5f, 1.0f}, {{2, 8}}, false, 0.5},
        {"vowel filter, band-pass", 18, {0.2f, 0.8f, 0.5f, 0.8f}, {{0, 2}}, true, 0.5},
        {"pattern delay, drifting", 20, {0.3f, 0.6f, 1.0f, 1.0f}, {{1, 1}}, true, 0.5},
        {"amp, clip and hold", 22, {0.6f, 0.4f, 0.7f, 0.3f}, {{2, 3}, {3, 1}}, true, 0.5},
        {"metal amp, stereo limit", 23, {0.8f, 0.5f, 0.5f, 0.5f}, {{0, 1}, {1, 2}}, true, 0.5},
        {"filter pattern, formants", 25, {0.48f, 0.5f, 0.5f, 0.3f}, {{2, 2}}, true, 0.5},
        {"filter pattern, periodic", 25, {0.7f, 0.5f, 0.5f, 0.3f}, {{0, 10}, {2, 3}}, true, 0.5},
        {"flanger, pitched comb", 27, {0.5f, 0.6f, 0.9f, 0.3f}, {{0, 2}, {1, 1}, {3, 2}}, true, 0.5},
        {"vocoder, Saw2 chord", 19, {0.42f, 0.3f, 1.0f, 0.0f}, {{0, 4}}, true, 0.5},
        {"vocoder, Saw2 arpeggio", 19, {0.42f, 0.3f, 1.0f, 0.6f}, {{0, 4}, {3, 5}}, true, 0.5},
        {"phaser, eight stages", 14, {0.5f, 0.7f, 1.0f, 0.5f}, {{0, 5}}, true, 0.5},
        {"reverb, full width", 26, {0.9f, 0.5f, 1.0f, 0.0f}, {}, true, 1.0},
    };
    return cases;
}

PresetBody engineEffectBody(const EngineEffectCase& c) {
    PresetBody body;
    body.effectId = c.engineId;
    body.baseValues = {c.values[0], c.values[1], c.values[2], c.values[3], 1.0f};
    body.mixLaw = 0;
    for (auto mode : c.modes) body.modes[static_cast<std::size_t>(body.modeCount++)] = mode;
    if (c.modulated) {
        for (auto& target : body.modulation) target = {0.3f, 0.2f, 0.2f};
        body.lfo1 = {{0.9f, 0.0f, 1.0f}, {0.5f, 0.5f, 0.5f}, {}};
        body.lfo1Record.rateMode = 2;
        body.lfo2Record.waveform = 12;
    }
    return body;
}

void BM_EngineEffectSlice(benchmark::State& state) {
    const EngineEffectCase& c = engineEffectCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.label);
    TempFolder folder;
    writePresetFile(folder / "p.tqx", {}, engineEffectBody(c));
    auto lib = TQMixloLib::create(c.engineId, kSessionSampleRate, createEffect);
    if (!lib || lib->loadPreset(folder / "p.tqx") != kPresetLoaded) return state.SkipWithError("preset");
    runSlices(state, *lib, c.aimPercent);
}
BENCHMARK(BM_EngineEffectSlice)->ArgName("case")->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// The vocoder's costliest slice ("Saw2": all 32 oscillators, three banks of
// 32 bands) against the multi-mode filter's 12 dB low-pass slot, modulated the
// same way, timed for as many slices in the same run: the ratio is how many
// filter slots one vocoder costs.
void BM_VocoderAgainstFilterSlot(benchmark::State& state) {
    const EngineEffectCase& c = engineEffectCases()[10];
    TempFolder folder;
    writePresetFile(folder / "vocoder.tqx", {}, engineEffectBody(c));
    writePresetFile(folder / "filter.tqx", {}, modulatedFilter(4));
    auto vocoder = TQMixloLib::create(c.engineId, kSessionSampleRate, createEffect);
    auto filter = TQMixloLib::create(24, kSessionSampleRate, createEffect);
    if (vocoder->loadPreset(folder / "vocoder.tqx") != kPresetLoaded ||
        filter->loadPreset(folder / "filter.tqx") != kPresetLoaded)
        return state.SkipWithError("preset");
    runSlices(state, *vocoder);
    filter->setActive(true);
    std::vector<float> left(kIOBufferFrames), right(kIOBufferFrames);
    std::mt19937 random(2);
    std::uniform_real_distribution<float> u(-0.5f, 0.5f);
    double position = 0;
    const double start = processSeconds();
    for (std::int64_t i = 0; i < state.iterations(); ++i) {
        for (std::size_t k = 0; k < kIOBufferFrames; ++k) left[k] = right[k] = u(random);
        filter->process(left.data(), right.data(), kIOBufferFrames, position);
        benchmark::DoNotOptimize(left.data());
        position = std::fmod(position + kIOBufferFrames / (kSessionSampleRate / 2), 4.0);
    }
    const double filterSeconds = processSeconds() - start;
    if (filter->engine().running == 0.0f) return state.SkipWithError("the filter did not process");
    state.counters["filter_slot_us"] = filterSeconds / static_cast<double>(state.iterations()) * 1e6;
    state.counters["ratio_to_filter_slot"] =
        benchmark::Counter(filterSeconds, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_VocoderAgainstFilterSlot)->Unit(benchmark::kMicrosecond);

// Building each engine effect's slot and loading its preset on the main
// thread, and the bytes one slot holds (what the allocator hands out for it).
void BM_BuildEngineEffect(benchmark::State& state) {
    const EngineEffectCase& c = engineEffectCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.label);
    TempFolder folder;
    writePresetFile(folder / "p.tqx", {}, engineEffectBody(c));
    auto allocated = [] {
        const struct mallinfo2 info = mallinfo2();
        return static_cast<double>(info.uordblks + info.hblkhd);
    };
    const double before = allocated();
    auto held = TQMixloLib::create(c.engineId, kSessionSampleRate, createEffect);
    state.counters["slot_bytes"] = allocated() - before;
    for (auto _ : state) {
        auto lib = TQMixloLib::create(c.engineId, kSessionSampleRate, createEffect);
        if (lib->loadPreset(folder / "p.tqx") != kPresetLoaded) return state.SkipWithError("preset");
        benchmark::DoNotOptimize(lib.get());
    }
}
BENCHMARK(BM_BuildEngineEffect)->ArgName("case")->DenseRange(0, 13)->Unit(benchmark::kMicrosecond);

// 60 s of stereo noise through an engine effect and through its nearest sox
// (or rubberband) counterpart, as CPU seconds per second of audio; the peer's
// decoding and writing, measured alone, is taken off its figure (rubberband
// decodes inside its own run, so its figure includes that).
struct PeerCase {
    const char* label;
    EngineEffectCase ours;
    std::string peer;  // the sox effect chain, or a whole rubberband command
    bool rubberband;
};

const std::vector<PeerCase>& peerCases() {
    static const std::vector<PeerCase> cases = {
        {"reverb HQ vs sox reverb", {"", 13, {0.61f, 0.5f, 0.5489f, 1.0f}, {}, false, 0}, " reverb 50 50 100", false},
        {"flanger vs sox flanger", {"", 27, {0.3f, 0.4f, 0.5f, 0.5f}, {{3, 1}}, false, 0}, " flanger", false},
        // sox takes at most seven delays: its chain carries the first seven taps.
        {"pattern delay vs sox echos (7 of 8 taps)",
         {"", 20, {0.3f, 0.27f, 0.0f, 0.8f}, {}, false, 0},
         " echos 0.8 0.9 250 0.75 500 0.54 750 0.36 1000 0.22 1250 0.11 1500 0.04 1750 0.01",
         false},
        {"metal amp vs sox overdrive and equalizers",
         {"", 23, {0.5f, 0.5f, 0.5f, 0.5f}, {{0, 1}}, false, 0},
         " overdrive 20 equalizer 240 1.5q 3 equalizer 750 0.7q 0 equalizer 3600 0.7q -2",
         false},
        {"vowel filter vs two sox bandpasses",
         {"", 18, {0.375f, 0.375f, 0.0f, 0.7f}, {{0, 2}}, false, 0},
         " bandpass 1000 2q bandpass 1400 2q",
         false},
        {"stretcher at 1.5 vs sox pitch", {"", 4, {0.0f, 0.7f, 0.2f, 0.75f}, {{0, 0}}, false, 0}, " pitch 702", false},
        {"stretcher at 1.5 vs rubberband", {"", 4, {0.0f, 0.7f, 0.2f, 0.75f}, {{0, 0}}, false, 0}, "-p 7.02", true},
        {"beat stretcher vs sox tempo 1.5",
         {"", 4, {0.0f, 0.7f, 0.2f, 0.75f}, {{0, 0}}, false, 0},
         " tempo 1.5",
         false},
        {"reverb vs sox reverb -w", {"", 26, {0.5f, 0.5f, 1.0f, 0.0f}, {}, false, 0}, " reverb -w 50 50 100", false},
        // sox sweeps its phaser by itself: ours sweeps its phase with the LFOs, at six stages.
        {"phaser vs sox phaser",
         {"", 14, {0.5f, 0.5f, 1.0f, 0.5f}, {{0, 3}}, true, 0},
         " phaser 0.8 0.74 3 0.4 0.5 -t",
         false},
        // Both delays free at one beat of 120 BPM (500 ms), feedback 0.5, against sox's line alone
        // (its output gain lowered only to keep it from warning of saturation).
        {"reverse delay vs sox echo",
         {"", 21, {1.0f, 1.0f, 0.5f, 0.5f}, {{0, 2}, {1, 2}}, false, 0},
         " echo 1 0.6 500 0.5",
         false},
        {"pitch delay vs sox echo",
         {"", 11, {0.0f, 0.0f, 0.5f, 0.5f}, {{0, 2}, {1, 2}}, false, 0},
         " echo 1 0.6 500 0.5",
         false},
        // A 153 Hz sine ("Lo" 0.5) on the amplitude, against sox's sine amplitude modulation.
        {"ringer vs sox synth sine amod",
         {"", 8, {0.5f, 0.0f, 0.0f, 0.0f}, {{0, 1}}, false, 0},
         " synth sine amod 153",
         false},
        // Free 250 ms segments (4 Hz), against a full-depth 4 Hz tremolo.
        {"stutter vs sox tremolo", {"", 9, {0.503f, 0.5f, 0.5f, 0.5f}, {{0, 2}}, false, 0}, " tremolo 4 100", false},
    };
    return cases;
}

void BM_EngineEffectAgainstPeer(benchmark::State& state) {
    const PeerCase& c = peerCases()[static_cast<std::size_t>(state.range(0))];
    state.SetLabel(c.label);
    const std::size_t frames = static_cast<std::size_t>(kSessionSampleRate * 60);
    TempFolder folder;
    const std::vector<float> interleaved = writeNoise(folder, frames);
    const std::string rate = std::to_string(static_cast<int>(kSessionSampleRate));
    const std::string io =
        "sox -D -t f32 -r " + rate + " -c 2 '" + folder / "in.f32" + "' -t f32 '" + folder / "out.f32" + "'";
    if (c.rubberband) {
        // rubberband reads a sound file: the same noise as a float WAV.
        if (childSeconds("sox -D -t f32 -r " + rate + " -c 2 '" + folder / "in.f32" + "' -e floating-point '" +
                         folder / "in.wav" + "'") < 0)
            return state.SkipWithError("sox did not run");
    }
    std::vector<float> left(frames), right(frames);
    TempFolder presets;
    writePresetFile(presets / "p.tqx", {}, engineEffectBody(c.ours));
    for (auto _ : state) {
        double decode = c.rubberband ? 0.0 : childSeconds(io);
        double peer = c.rubberband ? childSeconds("rubberband -q " + c.peer + " '" + folder / "in.wav" + "' '" +
                                                  folder / "out.wav" + "'")
                                   : childSeconds(io + c.peer);
        if (decode < 0 || peer < 0) return state.SkipWithError("the peer did not run");
        for (std::size_t i = 0; i < frames; ++i) left[i] = interleaved[2 * i], right[i] = interleaved[2 * i + 1];
        auto lib = TQMixloLib::create(c.ours.engineId, kSessionSampleRate, createEffect);
        if (lib->loadPreset(presets / "p.tqx") != kPresetLoaded) return state.SkipWithError("preset");
        double ours = processWhole(*lib, left, right);
        if (left[frames / 2] == interleaved[frames]) state.SkipWithError("the effect did not run");
        state.counters["ours_cpu_per_s"] = ours / 60.0;
        state.counters["peer_cpu_per_s"] = (peer - decode) / 60.0;
        state.counters["ratio_ours_to_peer"] = ours / std::max(peer - decode, 1e-9);
    }
}
BENCHMARK(BM_EngineEffectAgainstPeer)->ArgName("case")->DenseRange(0, 13)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
