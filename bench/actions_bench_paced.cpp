// SPDX-License-Identifier: GPL-3.0-or-later
// The action model at real-time pace: the engine runs on the null device's
// own thread with the decks' real feeder threads, and a tap after each slice
// lets the main thread see what was played.
//
// PacedLatency: for play, cue jump, loop on, kill, pad press and an effect
// that starts at once, calls at random times (MIXLO_ACTIONS_PACED_CALLS, 1000
// by default, each): the number of 128-frame slices from the call to the
// first slice in which the action was heard (its target played, or the first
// change, followed by what the action does: sound, silence, a drop), counted
// from the first slice not yet rendered when the call began (1 = that slice).
// Counters <action>_p50, <action>_p99 and <action>_max. Before each call the
// output must have played straight, with sound or in silence as the action
// expects, for a few slices. A call the tap did not hear within 32 slices, a
// change that was not the action's, or a call that found no steady output
// makes the run report an error (with the counts) instead of figures.
//
// WriteStream: 1000 continuous writes a second for
// MIXLO_ACTIONS_STREAM_SECONDS (10 by default) while both decks play: the
// main thread's CPU share (getrusage RUSAGE_THREAD) and the whole process's,
// against the peer of the same main loop woken as often with nothing to
// write (idle_main_cpu_percent; writes_cpu_percent is the difference), and
// the underruns: slices the device had to start afresh and slices that came
// out silent.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "bench/ActionsBench.h"
#include "bench/BenchCpu.h"
#include "bench/BenchEngine.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TappedNullDevice.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;
using test::pumpUntil;
using test::pumpUntilRendered;
using test::TappedNullDevice;

constexpr std::uint64_t kSlice = TappedNullDevice::kSliceFrames;

double setting(const char* name, double fallback) {
    const char* text = std::getenv(name);
    const double value = text ? std::atof(text) : 0.0;
    return value > 0.0 ? value : fallback;
}

// Waits until the last few slices played straight (nothing left over from the
// preparation), with sound or in silence; false after two seconds.
bool waitSteady(const TappedNullDevice& device, bool sound, std::vector<float>& heard) {
    constexpr std::uint64_t kSteadySlices = 4;
    const std::uint64_t from = device.slicesRendered() + 2;  // slices the preparation may still change
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    for (std::uint64_t last = from + kSteadySlices; Clock::now() < deadline; ++last) {
        if (!pumpUntilRendered(device, last)) return false;
        if (!device.copy(last - kSteadySlices, last, heard) || bench::firstChange(heard, 2) >= 0) continue;
        const float peak = std::fabs(heard.back());
        if (sound ? peak > 1e-4f : peak == 0.0f) return true;
    }
    return false;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

void PacedLatency(benchmark::State& state) {
    bench::registerActionBenchClasses();
    test::EngineTestHome home;
    auto device = make<TappedNullDevice>(4, 1);  // the ramp's channel
    auto controller = make<MXTAudioController>(nullptr, device);
    controller->awakeFromNib();  // starts the graph on the device
    const int calls = static_cast<int>(setting("MIXLO_ACTIONS_PACED_CALLS", 1000));
    std::string failed;
    {
        bench::ActionRig rig(home);
        if (!device->isRunning() || !rig.ready() || !rig.useHighPass(false)) failed = "the engine or its fixtures";
        std::mt19937 random(18);
        std::uniform_int_distribution<Clock::rep> phase(0, TappedNullDevice::slicePeriod().count());
        std::vector<float> heard;
        heard.reserve(64 * kSlice);
        for (auto _ : state) {
            if (!failed.empty()) break;
            for (const bench::LatencyCase& c : rig.cases()) {
                std::vector<double> slices;
                int misses = 0, unsteady = 0;
                for (int k = 0; k < calls; ++k) {
                    c.prepare(k);
                    if (!waitSteady(*device, c.playingBefore, heard)) {
                        ++unsteady;
                        continue;
                    }
                    pumpUntil(Clock::now() + Clock::duration(phase(random)));
                    // Slices before `first` were rendered when the call began.
                    const std::uint64_t first = device->slicesRendered();
                    c.call();
                    // Two slices before the call give the line the search starts from.
                    auto hear = [&](std::uint64_t span) {
                        return pumpUntilRendered(*device, first + span) && device->copy(first - 2, first + span, heard);
                    };
                    std::int64_t changed = bench::kNotYetHeard;
                    for (std::uint64_t span : {12u, 32u}) {
                        if (!hear(span)) break;
                        changed = bench::actionHeard(c, heard, 2 * kSlice);
                        if (changed != bench::kNotYetHeard) break;
                    }
                    if (c.end) c.end();
                    if (changed < 0) {
                        ++misses;
                        continue;
                    }
                    slices.push_back(
                        static_cast<double>((static_cast<std::uint64_t>(changed) - 2 * kSlice) / kSlice + 1));
                }
                if (misses + unsteady > 0 && failed.empty())
                    failed = std::string(c.name) + ": " + std::to_string(misses) + " calls not heard as the action, " +
                             std::to_string(unsteady) + " without steady output before";
                const std::string name = c.name;
                state.counters[name + "_p50"] = percentile(slices, 0.50);
                state.counters[name + "_p99"] = percentile(slices, 0.99);
                state.counters[name + "_max"] = percentile(slices, 1.0);
            }
            state.SetIterationTime(1.0);
        }
        state.counters["xruns"] = static_cast<double>(device->xrunCount());
    }
    controller->stopGraph();
    controller = nullptr;
    state.SetLabel(std::to_string(calls) + " calls per action");
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}
BENCHMARK(PacedLatency)->UseManualTime()->Iterations(1);

// ---- A stream of continuous writes at real-time pace ----

double threadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

struct StreamPass {
    double mainShare = 0.0, processShare = 0.0;
    std::int64_t writes = 0;
    std::uint64_t xruns = 0, silent = 0, slices = 0;
};

// `seconds` of a main loop woken every millisecond, writing one continuous
// control each time when `write` is set.
StreamPass streamPass(const TappedNullDevice& device, double seconds, bool write) {
    const char* keys[] = {"turntable1.lowEQ", "mixer.crossfade", "turntable1.speed", "turntable1.filter"};
    StreamPass pass;
    const std::uint64_t xruns0 = device.xrunCount(), silent0 = device.silentSlices();
    const std::uint64_t slices0 = device.slicesRendered();
    const double cpu0 = threadSeconds(), process0 = bench::processSeconds();
    const auto start = Clock::now();
    const auto end = start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    for (auto next = start; next < end; next += std::chrono::milliseconds(1)) {
        std::this_thread::sleep_until(next);
        RunLoop::main().runOnce();
        if (!write) continue;
        const double v = 63.5 + 60.0 * std::sin(static_cast<double>(pass.writes) * 0.01);
        bench::writeAction(keys[pass.writes % 4], v);
        ++pass.writes;
    }
    const double wall = std::chrono::duration<double>(Clock::now() - start).count();
    pass.mainShare = (threadSeconds() - cpu0) / wall;
    pass.processShare = (bench::processSeconds() - process0) / wall;
    pass.xruns = device.xrunCount() - xruns0;
    pass.silent = device.silentSlices() - silent0;
    pass.slices = device.slicesRendered() - slices0;
    return pass;
}

void WriteStream(benchmark::State& state) {
    bench::registerActionBenchClasses();
    bench::restModel();
    test::EngineTestHome home;
    auto device = make<TappedNullDevice>(4, 0);
    auto controller = bench::startTwoDeckEngine(
        home, [](const std::string& path, int deck) { test::writeSineFile(path, {}, 440.0 * deck, 30.0); }, 1.0f, false,
        device);
    controller->startGraph();
    const double seconds = setting("MIXLO_ACTIONS_STREAM_SECONDS", 10.0);
    StreamPass idle, stream;
    bool moved = false;
    for (auto _ : state) {
        pumpUntil(Clock::now() + std::chrono::milliseconds(200));  // the pace settled
        // The peer: the same wake-ups with nothing written.
        idle = streamPass(*device, seconds, false);
        const Value before = bench::djModel().valueForKeyPath("mixer.masterCrossfade");
        stream = streamPass(*device, seconds, true);
        moved = bench::djModel().valueForKeyPath("mixer.masterCrossfade") != before;
        state.SetIterationTime(seconds);
    }
    controller->stopGraph();
    for (int deck = 1; deck <= 2; ++deck) bench::djModel().turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;
    // Far fewer slices than the time asks for: the device stopped pulling
    // (a device that falls behind on a busy machine counts xruns instead).
    const double expected = seconds * kSessionSampleRate / static_cast<double>(kSlice);
    if (!moved) {
        state.SkipWithError("the writes left the model as it was");
        return;
    }
    if (stream.writes < static_cast<std::int64_t>(seconds * 900.0) ||
        static_cast<double>(std::min(idle.slices, stream.slices)) < 0.5 * expected) {
        state.SkipWithError(("fewer writes or slices than asked for: " + std::to_string(stream.writes) + " writes, " +
                             std::to_string(idle.slices) + " and " + std::to_string(stream.slices) + " slices")
                                .c_str());
        return;
    }
    state.counters["writes"] = static_cast<double>(stream.writes);
    state.counters["slices_short"] = expected - static_cast<double>(stream.slices);
    state.counters["main_cpu_percent"] = stream.mainShare * 100.0;
    state.counters["idle_main_cpu_percent"] = idle.mainShare * 100.0;
    state.counters["writes_cpu_percent"] = (stream.mainShare - idle.mainShare) * 100.0;
    state.counters["ratio_to_idle"] = idle.mainShare > 0.0 ? stream.mainShare / idle.mainShare : 0.0;
    state.counters["process_cpu_percent"] = stream.processShare * 100.0;
    state.counters["xruns"] = static_cast<double>(stream.xruns);
    state.counters["silent_slices"] = static_cast<double>(stream.silent);
    state.counters["idle_xruns"] = static_cast<double>(idle.xruns);
}
BENCHMARK(WriteStream)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
