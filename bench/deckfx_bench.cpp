// SPDX-License-Identifier: GPL-3.0-or-later
// The deck effects, one 128-frame stereo slice at a time: the equaliser with
// every band lifted or cut plus the filter knob off centre, each effect unit
// alone, and the whole container (equaliser, filter, echo, flanger and the
// 23-stage phaser on).
// Each figure is reported as a share of the slice's 2.9 ms and as a ratio to
// copying the slice (the least any unit does), measured in the same run.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <vector>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "Classes/Settings/DeviceProfile.h"
#include "platform/runtime/ClassRegistry.h"

namespace {

using namespace mixlo;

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

}  // namespace
