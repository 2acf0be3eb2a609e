// SPDX-License-Identifier: GPL-3.0-or-later
// The action model's cost and latency on the engine.
//
// ActionCall: one action written through the application's action model, with
// the engine listening to the model, against the plain model key-path set the
// action performs; counters action_us, plain_us and ratio (action / plain).
// A run whose writes left the model unchanged reports an error.
//
// OfflineLatency: the call made between two slices of the offline renderer,
// and the number of 128-frame slices until the first output frame it changed
// (1 = the next slice); ten calls at different positions, counters max and
// mean slices.
//
// WriteStream: 1000 continuous writes a second at real-time pace while a
// render thread pulls the engine slice by slice at its deadline; the main
// thread's CPU share (getrusage RUSAGE_THREAD) against the whole process's,
// and the slices rendered late. MIXLO_ACTIONS_STREAM_SECONDS sets the length
// (10 s by default).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/Effect.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Model/Song.h"
#include "bench/BenchCpu.h"
#include "bench/BenchEngine.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/ThreadScheduling.h"
#include "tests/Classes/Midi/ActionModel/ClickFixture.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;

constexpr std::uint32_t kSlice = 128;

void registerOnce() {
    static const bool done = [] {
        registerModelClasses();
        registerActionModelClasses();
        return true;
    }();
    (void)done;
}

QOMidiModel& actions() { return QOMidiModel::applicationMidiModel(); }
MXModel& djModel() { return MXModel::sharedMXModel(); }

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
    registerOnce();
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
    constexpr int kCalls = 20000;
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

struct LatencyCase {
    const char* name;
    std::function<void(int)> prepare;  // before the call, with the repetition number
    std::function<void()> call;
};

// The first frame from `from` on where the ramp channel leaves the straight
// line its two previous frames draw (a start from silence, a jump, a drop).
std::int64_t firstChange(const std::vector<float>& ramp, std::size_t from) {
    for (std::size_t i = std::max<std::size_t>(from, 2); i < ramp.size(); ++i) {
        const double predicted = 2.0 * ramp[i - 1] - ramp[i - 2];
        if (std::fabs(ramp[i] - predicted) > 1e-6) return static_cast<std::int64_t>(i);
    }
    return -1;
}

void OfflineLatency(benchmark::State& state) {
    registerOnce();
    test::EngineTestHome home;
    const std::string clicks = (home.dir() / "clicks.wav").string();
    const std::string burst = (home.dir() / "burst.wav").string();
    test::ClickFixture::writeFile(clicks);
    test::writeSineFile(burst, {}, 1000.0, 1.0, 0.5f);
    RunLoop::main().setClock(std::make_shared<ManualClock>());
    auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    controller->stopGraph();
    OfflineRenderer renderer(*controller->graph(), 4, kSlice);
    renderer.prepare();
    Turntable& deck = *djModel().turntable1();
    deck.song()->setLoadingSuccess(false);
    deck.song()->setURL(Value(Url::fileURL(clicks)));
    RunLoop::main().runUntil([&] { return deck.song()->loadingSuccess(); }, 10.0);
    test::ClickFixture::giveGrid(*deck.song());
    actions().valueForKeyPath("sampler.player1");  // attaches the sampler
    SamplePlayer& pad = *djModel().sampler()->playerNumber(1);
    pad.setFilePath(Value(burst));
    RunLoop::main().runUntil([&] { return pad.loadingStatus() != 0; }, 10.0);

    auto render = [&](double seconds, std::vector<float>& ramp) {
        for (int s = 0; s < static_cast<int>(seconds * kSessionSampleRate / kSlice); ++s) {
            std::this_thread::sleep_for(std::chrono::microseconds(200));  // the feeders keep up
            auto slice = renderer.renderToMemory(kSlice);
            ramp.insert(ramp.end(), slice[1].begin(), slice[1].end());
            RunLoop::main().advance(kSlice / kSessionSampleRate);
        }
    };
    auto write = [](const char* path, double v) { actions().setValueForKeyPath(Value(v), path); };
    auto playAt = [&deck](double seconds) {
        deck.setStartPosition(static_cast<float>(seconds));
        deck.setIsPlaying(true);
    };
    const std::vector<LatencyCase> cases = {
        {"play", [&](int k) { deck.setIsPlaying(false), deck.setStartPosition(1.0f + k); },
         [&] { write("turntable1.playPause", 127), write("turntable1.playPause", 0); }},
        {"cue jump",
         [&](int k) {
             deck.song()->setCuePoint(30.0f, 1);
             playAt(1.0 + k);
         },
         [&] { write("turntable1.jumpToCuePosition1", 127); }},
        {"loop on",
         [&](int k) {
             deck.song()->setLoopStart(0.5f);
             deck.song()->setLoopEnd(1.0f);
             deck.setLooping(false);
             playAt(2.0 + k);
         },
         [&] { write("turntable1.reloop", 127); }},
        // Held: the release (before the next repetition) restores the channel.
        {"kill",
         [&](int k) {
             write("mixer.lineVolume1Kill", 0);
             playAt(2.0 + k);
         },
         [&] { write("mixer.lineVolume1Kill", 127); }},
        {"pad press", [&](int) { deck.setIsPlaying(false), pad.setPlaying(false); },
         [&] { write("sampler.player1.playing", 127); }},
    };
    std::vector<double> slices;
    std::string failed;
    for (auto _ : state) {
        for (const LatencyCase& c : cases) {
            double worst = 0.0, sum = 0.0;
            for (int k = 0; k < 10; ++k) {
                c.prepare(k);
                std::vector<float> ramp;
                render(0.2 + 0.01 * k, ramp);
                const std::size_t call = ramp.size();
                c.call();
                render(0.05, ramp);
                const std::int64_t changed = firstChange(ramp, call);
                if (changed < 0) failed = c.name;
                const double n = changed < 0 ? 0.0 : static_cast<double>((changed - call) / kSlice + 1);
                worst = std::max(worst, n);
                sum += n;
            }
            state.counters[std::string(c.name) + "_max"] = worst;
            state.counters[std::string(c.name) + "_mean"] = sum / 10.0;
        }
        state.SetIterationTime(1.0);
    }
    write("mixer.lineVolume1Kill", 0);
    deck.setIsPlaying(false);
    deck.setLooping(false);
    pad.setPlaying(false);
    pad.setFileURL(Value());
    controller = nullptr;
    RunLoop::main().setClock(std::make_shared<SystemClock>());
    if (!failed.empty()) state.SkipWithError(("no change heard after " + failed).c_str());
}
BENCHMARK(OfflineLatency)->UseManualTime()->Iterations(1);

// ---- A stream of continuous writes at real-time pace ----

double threadSeconds() {
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec * 1e-6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double streamSeconds() {
    const char* text = std::getenv("MIXLO_ACTIONS_STREAM_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 10.0;
}

void WriteStream(benchmark::State& state) {
    registerOnce();
    test::EngineTestHome home;
    auto controller = bench::startTwoDeckEngine(
        home, [](const std::string& path, int deck) { test::writeSineFile(path, {}, 440.0 * deck, 30.0); }, 1.0f,
        false);
    const double seconds = streamSeconds();
    const auto slices = static_cast<std::size_t>(seconds * kSessionSampleRate / kSlice);
    const auto period = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(static_cast<double>(kSlice) / kSessionSampleRate));
    const char* keys[] = {"turntable1.lowEQ", "mixer.crossfade", "turntable1.speed", "turntable1.filter"};
    std::int64_t late = 0, writes = 0;
    double mainShare = 0.0, processShare = 0.0;
    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread render([&] {
            ThreadScheduling::setFixedPriority(70);
            std::vector<std::vector<float>> storage(4, std::vector<float>(kSlice));
            AudioBufferList list;
            list.numberBuffers = 4;
            for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kSlice * 4, storage[c].data()};
            AudioTimeStamp timeStamp{};
            auto due = Clock::now();
            for (std::size_t s = 0; s < slices; ++s) {
                std::this_thread::sleep_until(due);
                controller->graph()->renderAudio(kSlice, &list, timeStamp);
                timeStamp.sampleTime += kSlice;
                due += period;
                if (Clock::now() > due) ++late;
            }
            done = true;
        });
        const double cpu0 = threadSeconds(), process0 = bench::processSeconds();
        const auto start = Clock::now();
        auto next = start;
        while (!done) {
            std::this_thread::sleep_until(next);
            const double v = 63.5 + 60.0 * std::sin(static_cast<double>(writes) * 0.01);
            actions().setValueForKeyPath(Value(v), keys[writes % 4]);
            ++writes;
            next += std::chrono::milliseconds(1);
        }
        const double wall = secondsOf(Clock::now() - start);
        render.join();
        mainShare = (threadSeconds() - cpu0) / wall;
        processShare = (bench::processSeconds() - process0) / wall;
        state.SetIterationTime(wall);
    }
    for (int deck = 1; deck <= 2; ++deck) djModel().turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;
    if (writes < static_cast<std::int64_t>(seconds * 900.0)) {
        state.SkipWithError("fewer writes than the stream asks for");
        return;
    }
    state.counters["writes"] = static_cast<double>(writes);
    state.counters["main_cpu_percent"] = mainShare * 100.0;
    state.counters["process_cpu_percent"] = processShare * 100.0;
    state.counters["late_slices"] = static_cast<double>(late);
}
BENCHMARK(WriteStream)->UseManualTime()->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace
