// SPDX-License-Identifier: GPL-3.0-or-later
// What each key-lock engine costs and how it sounds, on one music-like signal
// (a steady chord, a click every two seconds, light noise) played at 1.08 in
// the blocks the key-lock worker uses. One run per engine, figures as counters:
//
// - cpu_per_realtime: CPU seconds per second of audio played;
// - latency_frames: input frames the first block needs before any output
//   comes out (what a cue with key lock waits for), prime_ms the CPU time of
//   that block;
// - cents: the worst pitch error of the chord's steady partials;
// - stray_db: energy within 25 Hz of each partial but off it, relative to the
//   partial (worst partial; the unstretched input shows the signal's floor);
// - smear_ms: the time holding the middle 90 % of a click's high-passed
//   energy above the background around it (mean over the clicks).
//
// The "input" row measures the signal itself: the floor of each figure.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <ctime>
#include <memory>
#include <numbers>
#include <vector>

#include "platform/dsp/rate/TimeStretcher.h"
#include "tests/support/ChordWithClicks.h"
#include "tests/support/Spectrum.h"

namespace {

using namespace mixlo;
using test::ChordWithClicks;
using test::PowerSpectrum;

constexpr double kRate = kSessionSampleRate;
constexpr double kPlaybackRate = 1.08;
constexpr std::size_t kFrames = 30 * static_cast<std::size_t>(kSessionSampleRate);

// Spectra: 65536 frames (1.5 s, between two clicks), Kaiser-windowed,
// zero-padded four times for the peak's frequency.
constexpr std::size_t kWindow = 65536;
constexpr std::size_t kPadded = 4 * kWindow;
constexpr double kMainLobeHz = 6.0;    // the window's main lobe, and some
constexpr double kNeighbourHz = 25.0;  // stray energy looked for this far out
constexpr double kClickSpanSeconds = 0.1;

const ChordWithClicks& signal() {
    static const ChordWithClicks s(kFrames);
    return s;
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// The spectrum of one stretch of the output, with the partials' measures.
class Spectrum {
public:
    Spectrum() : spectrum_(kWindow, kPadded) {}
    void of(const float* samples) { power_ = &spectrum_.of(samples); }

    // The frequency of the strongest bin near `frequency`, refined by a
    // parabola through the log power of it and its neighbours.
    double peakNear(double frequency) const {
        const std::size_t lo = bin(frequency - kMainLobeHz), hi = bin(frequency + kMainLobeHz);
        std::size_t k = lo;
        for (std::size_t i = lo; i <= hi; ++i)
            if ((*power_)[i] > (*power_)[k]) k = i;
        const double a = std::log((*power_)[k - 1]), b = std::log((*power_)[k]), c = std::log((*power_)[k + 1]);
        const double offset = 0.5 * (a - c) / (a - 2.0 * b + c);
        return (static_cast<double>(k) + offset) * kBinHz;
    }

    // Power off the partial within its neighbourhood, relative to the partial.
    double strayRatio(double frequency) const {
        double on = 0.0, off = 0.0;
        for (std::size_t k = bin(frequency - kNeighbourHz); k <= bin(frequency + kNeighbourHz); ++k)
            (std::fabs(static_cast<double>(k) * kBinHz - frequency) <= kMainLobeHz ? on : off) += (*power_)[k];
        return off / on;
    }

private:
    static constexpr double kBinHz = kRate / static_cast<double>(kPadded);
    static std::size_t bin(double frequency) { return static_cast<std::size_t>(std::lround(frequency / kBinHz)); }

    PowerSpectrum spectrum_;
    const std::vector<double>* power_ = nullptr;
};

struct Played {
    std::vector<float> out;
    double cpuSeconds = 0.0;
    double primeSeconds = 0.0;
    std::uint32_t latencyFrames = 0;
};

// The worker's loop, without the thread: blocks as the stretcher asks for
// them, in sliced process calls, fetched after each block.
Played stretch(TimeStretcher::Engine engine) {
    const ChordWithClicks& s = signal();
    TimeStretcher ts(kRate, engine);
    ts.setStretchAndPitch(1.0 / kPlaybackRate, 1.0);
    ts.reset();
    Played played;
    played.out.reserve(kFrames);
    std::vector<float> outL(TimeStretcher::kMaxBlockFrames), outR(TimeStretcher::kMaxBlockFrames);
    float* out[2] = {outL.data(), outR.data()};
    played.latencyFrames = ts.framesNeededForFirstBlock();
    std::size_t at = 0;
    bool first = true;
    const double c0 = threadCpuSeconds();
    while (at + TimeStretcher::kMaxBlockFrames < kFrames) {
        const std::uint32_t n = first ? ts.framesNeededForFirstBlock() : ts.framesNeeded();
        const float* in[2] = {s.left.data() + at, s.right.data() + at};
        ts.takeBlockInput(in, n);
        for (std::uint32_t calls = ts.numberOfProcessCalls(); calls > 0; --calls) ts.processCall();
        const std::uint32_t got = ts.fetchOutput(out, TimeStretcher::kMaxBlockFrames);
        played.out.insert(played.out.end(), outL.data(), outL.data() + got);
        if (first) played.primeSeconds = threadCpuSeconds() - c0;
        at += n;
        first = false;
    }
    played.cpuSeconds = threadCpuSeconds() - c0;
    return played;
}

struct Quality {
    double worstCents = 0.0;
    double worstStrayDb = -300.0;
    double meanSmearMs = 0.0;
};

// `rate` maps input to output frames: output frame o plays input frame o * rate.
Quality measure(const std::vector<float>& out, double rate) {
    Quality q;
    Spectrum spectrum;
    const std::size_t partials = ChordWithClicks::kPartials.size();
    std::vector<double> frequencySum(partials, 0.0), straySum(partials, 0.0);
    int windows = 0;
    // Tones: windows centred between two clicks (input frames 2 s, 4 s, ...).
    for (double centreIn = 2.0 * kRate;; centreIn += ChordWithClicks::kClickPeriodSeconds * kRate) {
        const double centreOut = centreIn / rate;
        if (centreOut + kWindow / 2.0 > static_cast<double>(out.size())) break;
        spectrum.of(out.data() + static_cast<std::size_t>(centreOut) - kWindow / 2);
        for (std::size_t p = 0; p < partials; ++p) {
            frequencySum[p] += spectrum.peakNear(ChordWithClicks::kPartials[p].frequency);
            straySum[p] += spectrum.strayRatio(ChordWithClicks::kPartials[p].frequency);
        }
        ++windows;
    }
    for (std::size_t p = 0; p < partials; ++p) {
        const double cents = 1200.0 * std::log2(frequencySum[p] / windows / ChordWithClicks::kPartials[p].frequency);
        q.worstCents = std::max(q.worstCents, std::fabs(cents));
        q.worstStrayDb = std::max(q.worstStrayDb, 10.0 * std::log10(straySum[p] / windows));
    }

    // Clicks: above 6 kHz (two second-order high-passes) only the click and
    // the noise remain; the energy's 5 % and 95 % points around each click.
    std::vector<double> high(out.begin(), out.end());
    for (int pass = 0; pass < 2; ++pass) {
        const double w = 2.0 * std::numbers::pi * 6000.0 / kRate, alpha = std::sin(w) / std::sqrt(2.0);
        const double b0 = (1 + std::cos(w)) / 2, b1 = -(1 + std::cos(w)), b2 = b0;
        const double a0 = 1 + alpha, a1 = -2 * std::cos(w), a2 = 1 - alpha;
        double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
        for (double& v : high) {
            const double y = (b0 * v + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2) / a0;
            x2 = x1, x1 = v, y2 = y1, y1 = y, v = y;
        }
    }
    const auto span = static_cast<std::size_t>(kClickSpanSeconds * kRate);
    double smearSum = 0.0;
    int clicks = 0;
    for (std::size_t k = 0;; ++k) {
        const auto at = static_cast<std::size_t>(static_cast<double>(ChordWithClicks::clickFrame(k)) / rate);
        if (at + span >= high.size()) break;
        // The background (noise and whatever the stretcher adds above 6 kHz)
        // is taken from the outer halves of the span and subtracted: over
        // 0.2 s it holds several per cent of the energy, so left in, the
        // 5 % and 95 % points would measure the floor, not the click.
        double background = 0.0;
        for (std::size_t i = 0; i < span / 2; ++i)
            background += high[at - span + i] * high[at - span + i] + high[at + span / 2 + i] * high[at + span / 2 + i];
        background /= static_cast<double>(span);
        double total = 0.0;
        for (std::size_t i = at - span; i < at + span; ++i) total += high[i] * high[i] - background;
        double running = 0.0;
        std::size_t from = 0, to = 0;
        for (std::size_t i = at - span; i < at + span && to == 0; ++i) {
            running += high[i] * high[i] - background;
            if (from == 0 && running >= 0.05 * total) from = i;
            if (running >= 0.95 * total) to = i;
        }
        smearSum += 1e3 * static_cast<double>(to - from) / kRate;
        ++clicks;
    }
    q.meanSmearMs = smearSum / clicks;
    return q;
}

void report(benchmark::State& state, const Quality& q) {
    state.counters["cents"] = q.worstCents;
    state.counters["stray_db"] = q.worstStrayDb;
    state.counters["smear_ms"] = q.meanSmearMs;
}

void KeyLockQuality(benchmark::State& state) {
    const auto engine = static_cast<TimeStretcher::Engine>(state.range(0));
    Played played;
    for (auto _ : state) played = stretch(engine);
    const double seconds = static_cast<double>(played.out.size()) / kRate;
    state.counters["cpu_per_realtime"] = played.cpuSeconds / seconds;
    state.counters["latency_frames"] = played.latencyFrames;
    state.counters["prime_ms"] = played.primeSeconds * 1e3;
    report(state, measure(played.out, kPlaybackRate));
    state.SetLabel(engine == TimeStretcher::Engine::Faster  ? "faster (R2)"
                   : engine == TimeStretcher::Engine::Finer ? "finer (R3)"
                                                            : "finer, short window (R3)");
}
BENCHMARK(KeyLockQuality)
    ->Arg(static_cast<int>(TimeStretcher::Engine::Faster))
    ->Arg(static_cast<int>(TimeStretcher::Engine::Finer))
    ->Arg(static_cast<int>(TimeStretcher::Engine::FinerShort))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

void SignalFloor(benchmark::State& state) {
    for (auto _ : state) benchmark::DoNotOptimize(signal().left.data());
    report(state, measure(signal().left, 1.0));
    state.SetLabel("input");
}
BENCHMARK(SignalFloor)->Iterations(1);

}  // namespace
