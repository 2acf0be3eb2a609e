// SPDX-License-Identifier: GPL-3.0-or-later
// One 128-frame slice of the whole engine: both decks playing from their
// read-ahead buffers through the varispeed unit at 1.08, the main matrix
// mixer and the limiter, as the audio controller builds them. Arg 1 plays
// both decks with key lock: the key-lock workers are let finish before each
// slice (outside the timing), and a run in which a key-lock output ran dry
// reports an error.
#include <benchmark/benchmark.h>
#include <pthread.h>
#include <sched.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "Classes/Model/MXModel.h"
#include "bench/BenchEngine.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/ThreadScheduling.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;
namespace fs = std::filesystem;

bool keyLockWorking(MXTAudioController& controller) {
    for (int deck = 1; deck <= 2; ++deck) {
        QOTimePitchDirect* unit = controller.turntableNumber(deck)->varispeedControl()->timePitchUnit();
        if (unit && unit->isThreadWorking()) return true;
    }
    return false;
}

void BM_EngineSlice(benchmark::State& state) {
    const bool keyLock = state.range(0) != 0;
    const test::EngineTestHome& home = bench::sharedEngineHome();
    auto controller = bench::startTwoDeckEngine(
        home, [](const std::string& path, int deck) { test::writeSineFile(path, {}, 440.0 * deck, 60.0); }, 1.08f,
        keyLock);
    MXModel& model = MXModel::sharedMXModel();

    std::vector<std::vector<float>> storage(4, std::vector<float>(kIOBufferFrames));
    AudioBufferList list;
    list.numberBuffers = 4;
    for (std::uint32_t c = 0; c < 4; ++c) list.buffers[c] = {1, kIOBufferFrames * 4, storage[c].data()};
    AudioTimeStamp timeStamp{};
    if (keyLock) {
        // The key-lock units start: their priming is not what is timed.
        for (int i = 0; i < 64; ++i) {
            controller->graph()->renderAudio(kIOBufferFrames, &list, timeStamp);
            timeStamp.sampleTime += kIOBufferFrames;
            while (keyLockWorking(*controller)) std::this_thread::yield();
        }
    }
    const std::uint64_t dryBefore = bench::dryCycles(*controller);
    // The slices run as an audio thread's do, at real-time priority where
    // granted (put back at the end): a time-shared thread that wakes the
    // key-lock workers would lose its CPU to them in the middle of a slice.
    int policy = SCHED_OTHER;
    sched_param param{};
    pthread_getschedparam(pthread_self(), &policy, &param);
    const bool realTime = ThreadScheduling::setFixedPriority(70);
    std::int64_t slices = 0, audible = 0;
    for (auto _ : state) {
        if (keyLock) {
            // Faster than real time the workers fall behind: each slice
            // finds their output ready, as it would at real-time pace.
            state.PauseTiming();
            while (keyLockWorking(*controller)) std::this_thread::yield();
            state.ResumeTiming();
        }
        controller->graph()->renderAudio(kIOBufferFrames, &list, timeStamp);
        timeStamp.sampleTime += kIOBufferFrames;
        if (std::fabs(storage[0][kIOBufferFrames - 1]) + std::fabs(storage[0][kIOBufferFrames / 2]) > 0.0f) ++audible;
        // Faster than real time the feeder threads fall behind: give them
        // time, outside the measurement, every 4096 frames; rewind near the end.
        if (++slices % 32 == 0) {
            state.PauseTiming();
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            if (controller->turntable1()->player()->currentTimeInSeconds() > 50.0f) {
                for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setStartPosition(1.0f);
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            state.ResumeTiming();
        }
    }
    if (realTime) pthread_setschedparam(pthread_self(), policy, &param);
    // A figure for silent or underrun slices would time the wrong work.
    const std::uint64_t dry = bench::dryCycles(*controller) - dryBefore;
    if (audible < slices || dry > 0)
        state.SkipWithError(("timed " + std::to_string(slices - audible) + " silent slices and " + std::to_string(dry) +
                             " dry key-lock cycles")
                                .c_str());
    state.SetLabel(std::string(keyLock ? "key lock on both decks" : "varispeed") +
                   (realTime ? "" : " (real-time priority refused: normal priority)"));
    for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setIsPlaying(false);
    controller = nullptr;
}
BENCHMARK(BM_EngineSlice)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->Iterations(20000);

}  // namespace
