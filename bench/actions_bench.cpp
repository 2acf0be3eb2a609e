// SPDX-License-Identifier: GPL-3.0-or-later
// The action model's cost and offline latency on the engine (the paced
// figures are in actions_bench_paced.cpp, in the same program).
//
// ActionCall: one action written through the application's action model, with
// the engine listening to the model, against the plain model key-path set the
// action performs; counters action_us, plain_us and ratio (action / plain).
// A run whose writes left the model unchanged reports an error.
//
// OfflineLatency: the call made between two slices of the offline renderer,
// and the number of 128-frame slices until the action was heard (1 = the next
// slice) for play, cue jump, loop on, kill, pad press and an effect that
// starts at once (see LatencyCase for what counts as heard); ten calls each at
// different positions, counters <action>_max and <action>_mean. A call not
// heard as the action fails the run. The same effect starting on the beat is
// reported as the distance, in output frames, from its first changed frame to
// the beat frame that followed the call.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "bench/ActionsBench.h"
#include "bench/BenchEngine.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/SettleFeeders.h"

namespace {

using namespace mixlo;
using bench::actions;
using bench::djModel;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSlice = 128;

double secondsOf(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One action and the plain model write it performs. `action(i)` and
// `plain(i)` make write number i; the first action must move `probe`.
struct CallCase {
    const char* name;
    std::function<void(int)> action, plain;
    std::function<Value()> probe;
};

std::function<Value()> at(const char* path) {
    return [path] { return djModel().valueForKeyPath(path); };
}

std::vector<CallCase> callCases() {
    auto model = [](const char* path, std::function<Value(int)> value) {
        return [path, value](int i) { djModel().setValueForKeyPath(value(i), path); };
    };
    auto act = [](const char* path, std::function<double(int)> value) {
        return [path, value](int i) { actions().setValueForKeyPath(Value(value(i)), path); };
    };
    auto knob = [](int i) { return i % 2 ? 100.0 : 20.0; };
    auto press = [](int i) { return i % 2 ? 0.0 : 127.0; };
    return {
        {"turntable1.lowEQ", act("turntable1.lowEQ", knob),
         model("turntable1.effects.lowEQ.currentValue", [](int i) { return Value(i % 2 ? 10.0f : -10.0f); }),
         at("turntable1.effects.lowEQ.currentValue")},
        {"mixer.crossfade", act("mixer.crossfade", knob),
         model("mixer.masterCrossfade", [](int i) { return Value(i % 2 ? 0.8f : 0.2f); }), at("mixer.masterCrossfade")},
        {"turntable1.speed", act("turntable1.speed", knob),
         model("turntable1.effects.tempo.currentValue", [](int i) { return Value(i % 2 ? 1.05f : 0.95f); }),
         at("turntable1.effects.tempo.currentValue")},
        {"turntable1.filter", act("turntable1.filter", knob),
         model("turntable1.effects.filter.currentValue", [](int i) { return Value(i % 2 ? 0.8f : 0.2f); }),
         at("turntable1.effects.filter.currentValue")},
        // A press and its release: one kill latched or released per pair.
        {"turntable1.lowEQKill", act("turntable1.lowEQKill", press),
         model("turntable1.effects.lowEQ.currentValue", [](int i) { return Value(i % 4 < 2 ? -24.0f : 0.0f); }),
         at("turntable1.effects.lowEQ.currentValue")},
        {"turntable1.jumpToCuePosition1", act("turntable1.jumpToCuePosition1", [](int) { return 127.0; }),
         model("turntable1.startPosition", [](int) { return Value(10.0f); }), at("turntable1.startPosition")},
        {"sampler.player1.playing", act("sampler.player1.playing", press),
         [](int i) { djModel().sampler()->playerNumber(1)->setPlaying(i % 2 == 0); },
         [] { return Value(djModel().sampler()->playerNumber(1)->playing()); }},
    };
}

void ActionCall(benchmark::State& state) {
    bench::registerActionBenchClasses();
    bench::restModel();
    const CallCase c = callCases()[static_cast<std::size_t>(state.range(0))];
    test::EngineTestHome home;
    auto controller = bench::startTwoDeckEngine(
        home, [](const std::string& path, int deck) { test::writeSineFile(path, {}, 440.0 * deck, 30.0); }, 1.0f,
        false);
    djModel().turntable1()->song()->setCuePoint(10.0f, 1);
    // The sampler facade attaches the sampler; pad 1 holds a burst.
    actions().valueForKeyPath("sampler.player1");
    const std::string burst = (home.dir() / "burst.wav").string();
    test::writeSineFile(burst, {}, 1000.0, 1.0, 0.5f);
    SamplePlayer& pad = *djModel().sampler()->playerNumber(1);
    pad.setFilePath(Value(burst));
    RunLoop::main().runUntil([&] { return pad.loadingStatus() != 0; }, 10.0);
    constexpr int kCalls = 100000;  // long enough to outlast a busy machine's noise
    // Real work: the first action moves the model.
    const Value before = c.probe();
    c.action(0);
    const bool moved = c.probe() != before;
    c.plain(1);
    double action = 0.0, plain = 0.0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        for (int i = 0; i < kCalls; ++i) c.action(i);
        auto t1 = Clock::now();
        for (int i = 0; i < kCalls; ++i) c.plain(i);
        auto t2 = Clock::now();
        action = secondsOf(t1 - t0) / kCalls;
        plain = secondsOf(t2 - t1) / kCalls;
        state.SetIterationTime(action);
    }
    djModel().sampler()->playerNumber(1)->setPlaying(false);
    for (int deck = 1; deck <= 2; ++deck) djModel().turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;
    if (!moved || !(plain > 0.0)) {
        state.SkipWithError((std::string(c.name) + " left the model as it was").c_str());
        return;
    }
    state.SetLabel(c.name);
    state.counters["action_us"] = action * 1e6;
    state.counters["plain_us"] = plain * 1e6;
    state.counters["ratio"] = action / plain;
}
BENCHMARK(ActionCall)->DenseRange(0, 6)->UseManualTime()->Iterations(1)->Unit(benchmark::kMicrosecond);

// ---- Latency offline ----

// The engine rendered offline slice by slice on the manual clock, the decks'
// feeders settled before each slice as the rendered tests do.
class OfflineEngine {
public:
    OfflineEngine() {
        RunLoop::main().setClock(std::make_shared<ManualClock>());
        controller_ = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
        controller_->awakeFromNib();
        controller_->stopGraph();
        renderer_ = std::make_unique<OfflineRenderer>(*controller_->graph(), 4, kSlice);
        renderer_->prepare();
    }
    ~OfflineEngine() {
        controller_ = nullptr;
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    OfflineEngine(const OfflineEngine&) = delete;
    OfflineEngine& operator=(const OfflineEngine&) = delete;

    // Renders `seconds`; answers the ramp channel of everything rendered since the last clear.
    const std::vector<float>& render(double seconds) {
        for (int s = 0; s < static_cast<int>(std::lround(seconds * kSessionSampleRate / kSlice)); ++s) {
            test::settleFeeders(*controller_);
            auto slice = renderer_->renderToMemory(kSlice);
            ramp_.insert(ramp_.end(), slice[1].begin(), slice[1].end());
            RunLoop::main().advance(kSlice / kSessionSampleRate);
        }
        return ramp_;
    }
    // Starts a new take; the pause lets every feeder fill its ring first.
    void clear() {
        ramp_.clear();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }

private:
    Ref<MXTAudioController> controller_;
    std::unique_ptr<OfflineRenderer> renderer_;
    std::vector<float> ramp_;
};

void OfflineLatency(benchmark::State& state) {
    bench::registerActionBenchClasses();
    std::string failed;
    {
        test::EngineTestHome home;
        OfflineEngine engine;
        bench::ActionRig rig(home);
        if (!rig.ready() || !rig.useHighPass(false)) failed = "the fixtures";
        constexpr int kCalls = 10;
        for (auto _ : state) {
            if (!failed.empty()) break;
            for (const bench::LatencyCase& c : rig.cases()) {
                double worst = 0.0, sum = 0.0;
                for (int k = 0; k < kCalls; ++k) {
                    c.prepare(k);
                    engine.clear();
                    const std::size_t call = engine.render(0.2 + 0.01 * k).size();
                    c.call();
                    const std::vector<float>& ramp = engine.render(0.1);
                    if (c.end) c.end();
                    const std::int64_t changed = bench::actionHeard(c, ramp, call);
                    if (changed < 0) failed = c.name;
                    const double n = changed < 0 ? 0.0 : static_cast<double>((changed - call) / kSlice + 1);
                    worst = std::max(worst, n);
                    sum += n;
                }
                state.counters[std::string(c.name) + "_max"] = worst;
                state.counters[std::string(c.name) + "_mean"] = sum / kCalls;
            }
            // A start on the beat: the first changed frame against the beat
            // frame that follows the call, in output frames (the deck plays at 1).
            if (!rig.useHighPass(true)) failed = "the quantised preset";
            double worst = 0.0, sum = 0.0;
            for (int k = 0; k < kCalls && failed.empty(); ++k) {
                rig.deck().fx1()->setEnabled(false);
                rig.playAt(2.0 + k + 0.043 * k);
                engine.clear();
                const std::size_t call = engine.render(0.2 + 0.01 * k).size();
                constexpr std::size_t kSpan = 4096;  // frames of straight play measuring the path's gain
                const double gain = test::ClickFixture::gainOfRamp(engine.render(0.0), call - 1 - kSpan, kSpan);
                const double heard = test::ClickFixture::fileFrame(engine.render(0.0)[call - 1], gain) + 1.0;
                bench::writeAction("turntable1.fx1Enabled", 127);
                bench::writeAction("turntable1.fx1Enabled", 0);
                const std::int64_t changed = bench::firstChange(engine.render(0.6), call);
                if (changed < 0) {
                    failed = "quantised effect on";
                    break;
                }
                const double perBeat = static_cast<double>(test::ClickFixture::framesPerBeat());
                const double beat = std::ceil(heard / perBeat) * perBeat;
                const double distance = static_cast<double>(changed) - (static_cast<double>(call) + beat - heard);
                worst = std::max(worst, std::fabs(distance));
                sum += std::fabs(distance);
            }
            state.counters["quantised_grid_distance_max_frames"] = worst;
            state.counters["quantised_grid_distance_mean_frames"] = sum / kCalls;
            state.SetIterationTime(1.0);
        }
    }
    if (!failed.empty()) state.SkipWithError(("not heard as the action: " + failed).c_str());
}
BENCHMARK(OfflineLatency)->UseManualTime()->Iterations(1);

}  // namespace
