// SPDX-License-Identifier: GPL-3.0-or-later
// The whole engine (two decks playing a music-like file at 1.08 through the
// mixers and the limiter) pulled at real-time pace: a real-time-priority
// thread renders one slice, then sleeps until the next slice is due, as an
// audio device's thread does. Hot loops hide what pacing shows: caches gone
// cold between slices, the feeder and key-lock worker threads waking and
// competing for the CPU.
//
// Arguments: slice frames (64, 128), key lock on both decks (0, 1), and
// load: busy threads at normal priority, per core, running beside the engine
// (0, 1, 3: a load average of about 0, 8 and 24 on 8 cores).
// Counters: median, p99 and max of the slice times (µs); the manual time is
// the median; late_wakes counts the times the render thread itself woke more
// than a slice late (the machine, not the engine: as an audio device does,
// the pace then starts afresh instead of rendering the missed slices in a
// burst). Without load, a run in which any slice was silent, or any key-lock
// output ran dry, reports an error instead of figures; under load the dry
// cycles and silent slices are the figures (dry, silent), per run.
// silent_at_switch counts the silent slices while the decks hand over from
// the varispeed to key lock, before the measured run.
// MIXLO_PACED_SECONDS sets the length of a run (30 s by default).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/MXModel.h"
#include "bench/BenchEngine.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/ThreadScheduling.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/ChordWithClicks.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;

constexpr double kRate = 1.08;
constexpr double kFileSeconds = 60.0;
constexpr int kRenderPriority = 70;  // as the null device's render thread

double runSeconds() {
    const char* text = std::getenv("MIXLO_PACED_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 30.0;
}

struct Paced {
    std::vector<double> seconds;  // per slice
    std::int64_t silent = 0;
    // Wake-ups more than a slice past the deadline: a device would have
    // dropped the period; the pace starts afresh rather than catching up.
    std::int64_t lateWakes = 0;
    bool realTime = false;
};

// Renders `slices` slices of `frames` from a thread of its own, each at its
// deadline.
Paced renderPaced(AudioGraph& graph, std::uint32_t frames, std::size_t slices) {
    Paced paced;
    paced.seconds.reserve(slices);
    std::thread thread([&] {
        paced.realTime = ThreadScheduling::setFixedPriority(kRenderPriority);
        std::vector<std::vector<float>> storage(4, std::vector<float>(frames));
        AudioBufferList list;
        list.numberBuffers = 4;
        for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, frames * 4, storage[c].data()};
        AudioTimeStamp timeStamp{};
        using Clock = std::chrono::steady_clock;
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(static_cast<double>(frames) / kSessionSampleRate));
        auto due = Clock::now();
        for (std::size_t s = 0; s < slices; ++s) {
            std::this_thread::sleep_until(due);
            const auto t0 = Clock::now();
            if (t0 > due + period) {
                ++paced.lateWakes;
                due = t0;
            }
            graph.renderAudio(frames, &list, timeStamp);
            const auto t1 = Clock::now();
            paced.seconds.push_back(std::chrono::duration<double>(t1 - t0).count());
            timeStamp.sampleTime += frames;
            if (std::fabs(storage[0][frames - 1]) + std::fabs(storage[0][frames / 2]) == 0.0f) ++paced.silent;
            due += period;
        }
    });
    thread.join();
    return paced;
}

// Threads that keep every core busy at normal priority while they live.
class BusyLoad {
public:
    explicit BusyLoad(unsigned threads) {
        for (unsigned i = 0; i < threads; ++i)
            threads_.emplace_back([this] {
                volatile std::uint64_t spin = 0;
                while (!stop_.load(std::memory_order_relaxed)) spin = spin + 1;
            });
    }
    ~BusyLoad() {
        stop_.store(true);
        for (std::thread& t : threads_) t.join();
    }

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

void PacedEngineSlice(benchmark::State& state) {
    const auto frames = static_cast<std::uint32_t>(state.range(0));
    const bool keyLock = state.range(1) != 0;
    const auto loadPerCore = static_cast<unsigned>(state.range(2));
    const test::EngineTestHome& home = bench::sharedEngineHome();
    const test::ChordWithClicks music(static_cast<std::size_t>(kFileSeconds * kSessionSampleRate));
    auto controller = bench::startTwoDeckEngine(
        home,
        [&](const std::string& path, int) {
            test::writeAudioFile(path, {}, static_cast<std::int64_t>(music.left.size()),
                                 [&](std::int64_t i, float* frame) {
                                     frame[0] = music.left[static_cast<std::size_t>(i)];
                                     frame[1] = music.right[static_cast<std::size_t>(i)];
                                 });
        },
        static_cast<float>(kRate), keyLock);
    MXModel& model = MXModel::sharedMXModel();

    std::optional<BusyLoad> load;
    load.emplace(loadPerCore * std::max(1u, std::thread::hardware_concurrency()));
    // A warm-up second starts the key-lock units; what is measured follows.
    // Its silent slices are those of the hand-over from the varispeed to the
    // key-lock units (the units prime meanwhile), reported apart.
    const std::int64_t silentAtSwitch =
        renderPaced(*controller->graph(), frames, static_cast<std::size_t>(kSessionSampleRate / frames)).silent;
    const std::uint64_t dryBefore = bench::dryCycles(*controller);
    const auto slices = static_cast<std::size_t>(runSeconds() * kSessionSampleRate / frames);
    Paced paced;
    for (auto _ : state) {
        paced = renderPaced(*controller->graph(), frames, slices);
        std::vector<double> sorted = paced.seconds;
        std::sort(sorted.begin(), sorted.end());
        state.SetIterationTime(sorted[sorted.size() / 2]);
        paced.seconds = std::move(sorted);
    }
    const std::uint64_t dry = bench::dryCycles(*controller) - dryBefore;
    load.reset();
    for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;

    std::string label = std::to_string(frames) + " frames" + (keyLock ? ", key lock" : "");
    if (loadPerCore > 0) label += ", " + std::to_string(loadPerCore) + " busy threads per core";
    if (!paced.realTime) label += " (real-time priority refused: normal priority)";
    state.SetLabel(label);
    // Figures for silent or dry slices would time the wrong work, unless
    // running dry under load is what is measured.
    if (loadPerCore == 0 && (paced.silent > 0 || dry > 0)) {
        state.SkipWithError(("timed " + std::to_string(paced.silent) + " silent slices and " + std::to_string(dry) +
                             " dry key-lock cycles (render thread woke late " + std::to_string(paced.lateWakes) +
                             " times)")
                                .c_str());
        return;
    }
    const std::vector<double>& t = paced.seconds;
    state.counters["median_us"] = t[t.size() / 2] * 1e6;
    state.counters["p99_us"] = t[t.size() * 99 / 100] * 1e6;
    state.counters["max_us"] = t.back() * 1e6;
    state.counters["dry"] = static_cast<double>(dry);
    state.counters["silent"] = static_cast<double>(paced.silent);
    state.counters["silent_at_switch"] = static_cast<double>(silentAtSwitch);
    state.counters["late_wakes"] = static_cast<double>(paced.lateWakes);
}
BENCHMARK(PacedEngineSlice)
    ->ArgsProduct({{64, 128}, {0, 1}, {0, 1, 3}})
    ->ArgNames({"frames", "keylock", "load"})
    ->UseManualTime()
    ->Iterations(1)
    ->Unit(benchmark::kMicrosecond);

}  // namespace
