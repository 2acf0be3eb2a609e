// SPDX-License-Identifier: GPL-3.0-or-later
// The deck effects, one 128-frame stereo slice at a time: the equaliser with
// every band lifted or cut plus the filter knob off centre, each effect unit
// alone, and the whole container (equaliser, filter, echo, flanger and the
// 23-stage phaser on).
// Each figure is reported as a share of the slice's 2.9 ms and as a ratio to
// copying the slice (the least any unit does), measured in the same run.
// Then CPU seconds per second of audio against sox on one 60 s stereo float
// WAV (the child's user + system time through wait4, less a decode-only run),
// as a ratio ours / sox.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "Classes/Keys/DeviceProfile.h"
#include "bench/BenchCpu.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;
using bench::childSeconds;
using bench::processSeconds;

constexpr std::uint32_t kSlice = 128;
const double kSliceSeconds = kSlice / kSessionSampleRate;

// A second of stereo music-like signal that the slices walk through.
struct Source {
    std::vector<float> left, right;
    std::size_t at = 0;
    std::vector<float> l = std::vector<float>(kSlice), r = std::vector<float>(kSlice);
    AudioBufferList list;
    Source() {
        const auto frames = static_cast<std::size_t>(kSessionSampleRate);
        left.resize(frames);
        right.resize(frames);
        for (std::size_t i = 0; i < frames; ++i) {
            const double t = i / kSessionSampleRate;
            left[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 110 * t) +
                                         0.1 * std::sin(2 * std::numbers::pi * 3520 * t));
            right[i] = static_cast<float>(0.3 * std::sin(2 * std::numbers::pi * 220 * t));
        }
        list.numberBuffers = 2;
    }
    AudioBufferList* next() {
        std::memcpy(l.data(), left.data() + at, kSlice * sizeof(float));
        std::memcpy(r.data(), right.data() + at, kSlice * sizeof(float));
        at = at + 2 * kSlice >= left.size() ? 0 : at + kSlice;
        list.buffers[0] = {1, kSlice * 4, l.data()};
        list.buffers[1] = {1, kSlice * 4, r.data()};
        return &list;
    }
};

double copyNanoseconds() {
    static const double ns = [] {
        Source source;
        std::vector<float> sink(kSlice * 2);
        const int rounds = 200000;
        const auto start = std::chrono::steady_clock::now();
        for (int i = 0; i < rounds; ++i) {
            AudioBufferList* list = source.next();
            std::memcpy(sink.data(), list->channel(0), kSlice * 4);
            std::memcpy(sink.data() + kSlice, list->channel(1), kSlice * 4);
            benchmark::DoNotOptimize(sink.data());
        }
        return std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count() / rounds;
    }();
    return ns;
}

template <class Render>
void measure(benchmark::State& state, Render render) {
    Source source;
    // Half a second first, so that delays and tails are running when timing starts.
    for (int i = 0; i < 172; ++i) render(source.next());
    double changed = 0.0;
    for (auto _ : state) {
        AudioBufferList* list = source.next();
        const float before = list->channel(0)[64];
        render(list);
        changed += std::abs(list->channel(0)[64] - before);
        benchmark::DoNotOptimize(list->channel(0));
    }
    if (changed == 0.0) state.SkipWithError("the effect left every slice unchanged");
    state.counters["budget_share"] =
        benchmark::Counter(kSliceSeconds, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["x_copy"] = benchmark::Counter(
        copyNanoseconds() * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void BM_EqualiserAndFilter(benchmark::State& state) {
    QO3BandEQ eq;
    QOFilter filter;
    eq.setLowGain(-12.0f);
    eq.setCenterGain(3.0f);
    eq.setHighGain(6.0f);
    filter.setParameterValue(0.3f);
    measure(state, [&](AudioBufferList* list) {
        eq.processBuffer(list, kSlice, nullptr, nullptr, nullptr);
        filter.processBuffer(list, kSlice, nullptr, nullptr, nullptr);
    });
}
BENCHMARK(BM_EqualiserAndFilter);

Ref<QOAbstractFX> makeUnit(const std::string& type, float knob) {
    registerEffectsClasses();
    Ref<Object> object = ClassRegistry::shared().create(type);
    Ref<QOAbstractFX> unit(static_cast<QOAbstractFX*>(object.get()));
    unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice);
    unit->setBpmValue(124.0f);
    unit->setParameterValue(knob);
    unit->setWetDryValue(0.8f);
    unit->setEnabled(true);
    return unit;
}

void BM_Unit(benchmark::State& state, const char* type, float knob) {
    Ref<QOAbstractFX> unit = makeUnit(type, knob);
    measure(state, [&](AudioBufferList* list) { unit->processBuffer(list, kSlice, nullptr, nullptr, nullptr); });
}
BENCHMARK_CAPTURE(BM_Unit, BCDelay, "BCDelay", 0.5f);
BENCHMARK_CAPTURE(BM_Unit, SVTempoGate, "SVTempoGate", 0.4f);
BENCHMARK_CAPTURE(BM_Unit, SVSampleRateReducer, "SVSampleRateReducer", 0.75f);
BENCHMARK_CAPTURE(BM_Unit, BCLowPassFilter, "BCLowPassFilter", 0.6f);
BENCHMARK_CAPTURE(BM_Unit, BCFlanger, "BCFlanger", 0.5f);
BENCHMARK_CAPTURE(BM_Unit, QODelay, "QODelay", 0.5f);
BENCHMARK_CAPTURE(BM_Unit, QOChorusFlanger, "QOChorusFlanger", 0.5f);
BENCHMARK_CAPTURE(BM_Unit, QOPhaser, "QOPhaser", 0.5f);
BENCHMARK_CAPTURE(BM_Unit, ZPLowPassFilter, "ZPLowPassFilter", 0.6f);
BENCHMARK_CAPTURE(BM_Unit, AUCAReverb, "AUCAReverb", 0.5f);

void BM_Phaser(benchmark::State& state) {
    // The stage count follows the core count at set-up.
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile profile = saved;
    profile.activeProcessorCount = static_cast<int>(state.range(0));
    DeviceProfile::setCurrent(profile);
    Ref<QOAbstractFX> unit = makeUnit("BCPhaser", 0.5f);
    DeviceProfile::setCurrent(saved);
    measure(state, [&](AudioBufferList* list) { unit->processBuffer(list, kSlice, nullptr, nullptr, nullptr); });
}
// 4 cores: 23 stages; 1 core: 3 stages.
BENCHMARK(BM_Phaser)->Arg(4)->Arg(1);

void BM_FullChain(benchmark::State& state) {
    registerEffectsClasses();
    auto container = make<QOFXContainer>();
    auto eq = make<QO3BandEQ>();
    auto filter = make<QOFilter>();
    eq->setLowGain(-12.0f);
    eq->setCenterGain(3.0f);
    eq->setHighGain(6.0f);
    filter->setParameterValue(0.3f);
    container->setEQ(eq);
    container->setFilter(filter);
    container->setBpmValue(124.0f);
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile profile = saved;
    profile.activeProcessorCount = 4;
    DeviceProfile::setCurrent(profile);
    const QOFXContainer::SlotValues on{true, 0.5f, 0.8f};
    container->setFxType(QOFXContainer::kFx1, Value("BCDelay"), &on);
    container->setFxType(QOFXContainer::kFx2, Value("BCFlanger"), &on);
    container->setFxType(QOFXContainer::kFx3, Value("BCPhaser"), &on);
    DeviceProfile::setCurrent(saved);
    measure(state, [&](AudioBufferList* list) { container->processBuffer(list, kSlice, nullptr, nullptr, nullptr); });
}
BENCHMARK(BM_FullChain);

// What runs on our side and sox's effect chain at comparable settings.
struct Peer {
    std::function<std::function<void(AudioBufferList*)>()> make;
    std::string sox;  // empty: no peer, the absolute figure only
};

std::function<void(AudioBufferList*)> unitRenderer(const char* type, float knob, float bpm, int cores = 4) {
    const DeviceProfile saved = DeviceProfile::current();
    DeviceProfile profile = saved;
    profile.activeProcessorCount = cores;
    DeviceProfile::setCurrent(profile);
    Ref<QOAbstractFX> unit = makeUnit(type, knob);
    DeviceProfile::setCurrent(saved);
    unit->setBpmValue(bpm);
    unit->setWetDryValue(1.0f);
    return [unit](AudioBufferList* list) { unit->processBuffer(list, kSlice, nullptr, nullptr, nullptr); };
}

const std::vector<Peer>& peers() {
    static const std::vector<Peer> list = {
        // The equaliser at -24 / +6 / +12 dB and the filter knob at 0.11
        // (low-pass 509.8 Hz, Q 3.1623): the same cookbook sections.
        {[] {
             auto eq = make<QO3BandEQ>();
             auto filter = make<QOFilter>();
             eq->setLowGain(-24.0f);
             eq->setCenterGain(6.0f);
             eq->setHighGain(12.0f);
             filter->setParameterValue(0.11f);
             return std::function<void(AudioBufferList*)>([eq, filter](AudioBufferList* list) {
                 eq->processBuffer(list, kSlice, nullptr, nullptr, nullptr);
                 filter->processBuffer(list, kSlice, nullptr, nullptr, nullptr);
             });
         },
         "bass -24 264 1q equalizer 1000 0.5q 6 treble 12 3300 1q lowpass 509.8 3.1623q"},
        // The echo at 120 BPM, knob 0.5: 125 ms, feedback 0.6; sox's echo with one 125 ms tap, decay 0.6.
        {[] { return unitRenderer("BCDelay", 0.5f, 120.0f); }, "echo 0.8 0.9 125 0.6"},
        // The flanger at knob 0.5: 1.8 ms centre, depth 60 %, feedback 87.5 %, 4.1 Hz triangle;
        // sox: delay 1.8 ms, depth 1.1 ms, regeneration 87 %, width 70 %, 4.1 Hz triangle, linear.
        {[] { return unitRenderer("BCFlanger", 0.5f, 120.0f); }, "flanger 1.8 1.1 87 70 4.1 triangle 0 linear"},
        // The phaser at knob 0.5 with 23 stages (and with 3): 4.1 Hz triangle, feedback -85 %;
        // sox's phaser (a modulated delay with feedback): 3 ms, decay 0.5, triangle at its fastest, 2 Hz.
        {[] { return unitRenderer("BCPhaser", 0.5f, 120.0f, 4); }, "phaser 0.8 0.74 3 0.5 2 -t"},
        {[] { return unitRenderer("BCPhaser", 0.5f, 120.0f, 1); }, "phaser 0.8 0.74 3 0.5 2 -t"},
        // No peers: the tempo gate at 120 BPM, knob 0.4, and the bit crusher at knob 0.75.
        {[] { return unitRenderer("SVTempoGate", 0.4f, 120.0f); }, ""},
        {[] { return unitRenderer("SVSampleRateReducer", 0.75f, 120.0f); }, ""},
    };
    return list;
}

void BM_AgainstSox(benchmark::State& state) {
    registerEffectsClasses();
    const Peer& peer = peers()[static_cast<std::size_t>(state.range(0))];
    const std::int64_t frames = framesFromSeconds(60.0);
    static TempFolder folder;
    const std::string wav = folder / "in.wav";
    static bool written = false;
    std::vector<float> left(static_cast<std::size_t>(frames)), right(left.size());
    std::mt19937 random(60);
    std::normal_distribution<float> noise(0.0f, 0.1f);
    for (std::size_t i = 0; i < left.size(); ++i) left[i] = noise(random), right[i] = noise(random);
    if (!written)
        written = test::writeAudioFile(wav, {}, frames, [&](std::int64_t i, float* frame) {
            frame[0] = left[static_cast<std::size_t>(i)];
            frame[1] = right[static_cast<std::size_t>(i)];
        });
    if (!written) return state.SkipWithError("the WAV could not be written");
    for (auto _ : state) {
        std::vector<float> l = left, r = right;
        std::function<void(AudioBufferList*)> render = peer.make();
        AudioBufferList list;
        list.numberBuffers = 2;
        const double start = processSeconds();
        for (std::size_t at = 0; at + kSlice <= l.size(); at += kSlice) {
            list.buffers[0] = {1, kSlice * 4, l.data() + at};
            list.buffers[1] = {1, kSlice * 4, r.data() + at};
            render(&list);
        }
        const double ours = processSeconds() - start;
        benchmark::DoNotOptimize(l.data());
        if (std::equal(l.begin(), l.end(), left.begin())) return state.SkipWithError("the effect did not run");
        state.counters["ours_cpu_per_s"] = ours / 60.0;
        if (peer.sox.empty()) continue;
        const double decode = childSeconds("sox -D '" + wav + "' -n");
        const double sox = childSeconds("sox -D '" + wav + "' -n " + peer.sox);
        if (decode < 0 || sox < 0) return state.SkipWithError("sox did not run");
        state.counters["sox_cpu_per_s"] = (sox - decode) / 60.0;
        state.counters["ratio_ours_to_sox"] = ours / std::max(sox - decode, 1e-9);
    }
}
// 0 equaliser + filter, 1 echo, 2 flanger, 3 phaser (23 stages), 4 phaser
// (3 stages), 5 tempo gate, 6 bit crusher.
BENCHMARK(BM_AgainstSox)->ArgName("case")->DenseRange(0, 6)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
