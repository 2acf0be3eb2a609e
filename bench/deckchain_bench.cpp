// SPDX-License-Identifier: GPL-3.0-or-later
// One deck chain per 128-frame slice: the deck's file player served from its
// read-ahead ring, pulled by the varispeed unit at rate 1.08 (no key lock),
// and the same chain ending in the effect container (equaliser and filter
// knob active).
//
// The feeder thread keeps the ring filled between measured stretches: every
// few slices the clock is paused until the ring holds more than a slice
// needs, so each measured slice reads real audio, never the underrun path.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <string>
#include <thread>

#include "Classes/Decks/MXTResampler.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace {

using namespace mixlo;

constexpr std::uint32_t kSlice = 128;
constexpr std::int64_t kFramesPerSecond = static_cast<std::int64_t>(kSessionSampleRate);
constexpr std::int64_t kFileFrames = 20 * kFramesPerSecond;
constexpr float kRate = 1.08f;

// A 20 s stereo float WAV of a chord with a beat, written once per run.
std::string writeFixture() {
    const std::string path = TempFolder::forProgram() / "chord.wav";
    test::writeAudioFile(path, {}, kFileFrames, [](std::int64_t i, float* frame) {
        const double t = secondsFromFrames(static_cast<double>(i));
        const double beat = std::fmod(t, 0.5);
        const double kick = beat < 0.15 ? std::sin(2 * std::numbers::pi * 55 * t) * std::exp(-beat * 30) : 0.0;
        const double chord =
            0.2 * std::sin(2 * std::numbers::pi * 220 * t) + 0.15 * std::sin(2 * std::numbers::pi * 277.2 * t);
        frame[0] = static_cast<float>(0.5 * kick + chord);
        frame[1] = static_cast<float>(0.5 * kick + 0.9 * chord);
    });
    return path;
}

// Waits (outside the measured time) until the ring is well ahead; starts
// over from the file start before the end is near.
void refill(QOAudioFilePlayer& player) {
    if (player.renderPosition() > kFileFrames - 4 * kFramesPerSecond) player.jumpToFrame(0);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
    while ((player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame || player.numFramesReady() < 32768) &&
           std::chrono::steady_clock::now() < deadline) {
        player.wakeupReadThreadAndBlock(false);
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
}

// The deck's chain, ending in the resampler, or (withEffects) in the effect
// container with its equaliser and filter knob active and no effect on.
void renderDeckChain(benchmark::State& state, bool withEffects) {
    const std::string path = writeFixture();
    auto player = make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}});
    auto resampler = make<MXTResampler>(StreamFormat::renderChain(), 4096, false);
    resampler->setFilePlayer(player);
    player->setURL(Value(Url::fileURL(path)));
    if (!player->fileLoaded()) {
        state.SkipWithError("the fixture did not open");
        return;
    }
    resampler->setRate(kRate);
    player->setPlaying(true);
    Ref<MXAbstractProcessingUnit> last = resampler;
    if (withEffects) {
        auto container = make<QOFXContainer>(StreamFormat::renderChain(), 4096);
        auto eq = make<QO3BandEQ>(StreamFormat::renderChain(), 4096);
        auto filter = make<QOFilter>(StreamFormat::renderChain(), 4096);
        eq->setLowGain(-12.0f);
        eq->setCenterGain(3.0f);
        eq->setHighGain(6.0f);
        filter->setParameterValue(0.3f);
        container->setEQ(eq);
        container->setFilter(filter);
        container->setInputProcessor(resampler);
        last = container;
    }
    AudioBufferList* slice = MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kSlice);
    refill(*player);

    std::uint32_t sinceRefill = 0;
    std::int64_t silent = 0;
    for (auto _ : state) {
        std::uint32_t flags = 0, processFlags = 0;
        last->processBuffer(slice, kSlice, &flags, nullptr, &processFlags);
        if (std::fabs(slice->channel(0)[kSlice - 1]) + std::fabs(slice->channel(0)[kSlice / 2]) == 0.0f) ++silent;
        // 64 slices at 1.08 use about 8850 frames of the ring.
        if (++sinceRefill == 64) {
            state.PauseTiming();
            refill(*player);
            sinceRefill = 0;
            state.ResumeTiming();
        }
    }
    // A figure for slices that played nothing (the ring ran dry) would time the wrong work.
    if (silent > 0) state.SkipWithError(("timed " + std::to_string(silent) + " silent slices").c_str());
    player->setPlaying(false);
    MXAudioBufferUtilities::deallocateCanonicalBuffer(slice);
    std::remove(path.c_str());
}
void DeckChainSlice(benchmark::State& state) { renderDeckChain(state, false); }
BENCHMARK(DeckChainSlice)->Unit(benchmark::kMicrosecond);

void DeckChainWithEffectsSlice(benchmark::State& state) { renderDeckChain(state, true); }
BENCHMARK(DeckChainWithEffectsSlice)->Unit(benchmark::kMicrosecond);

}  // namespace
