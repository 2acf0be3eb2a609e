// SPDX-License-Identifier: GPL-3.0-or-later
// Cue-to-heard latency of a deck with key lock at rate 1.08: the deck
// chain (file player, varispeed unit, key-lock unit) is rendered in 128-frame
// slices paced at the real-time rate, a cue is asked for just before a click
// of the file, and the output is searched for the click. The latency is the
// number of output frames between where an instant cue would put the click
// and where it is heard (counter "latency_frames"; the manual time is the
// same latency in seconds).
//
// Arg 0 cues back to a click still in the player's ring, arg 1 to one far
// ahead that the feeder has to decode first.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <thread>

#include "Classes/Decks/MXTResampler.h"
#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"
#include "Classes/QOFilePlayer/QOAudioFilePlayer.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace {

constexpr std::int64_t kFramesPerSecond = static_cast<std::int64_t>(mixlo::kSessionSampleRate);

using namespace mixlo;

constexpr std::uint32_t kSlice = 128;
constexpr std::int64_t kSeconds = 60;
constexpr std::int64_t kLeadIn = 2000;  // cue point to click, file frames
constexpr double kRate = 1.08;

// One 32-frame click at the start of every second.
std::string writeClicks() {
    const std::string path = TempFolder::forProgram() / "clicks.wav";
    test::writeAudioFile(path, {}, kSeconds * kFramesPerSecond, [](std::int64_t i, float* frame) {
        frame[0] = frame[1] = i % kFramesPerSecond < 32 ? 0.9f : 0.0f;
    });
    return path;
}

class PacedDeck {
public:
    PacedDeck()
        : player(make<QOAudioFilePlayer>(nullptr, 0, nullptr, Dictionary{{"forceSynchrousLoading", true}})),
          resampler(make<MXTResampler>(StreamFormat::renderChain(), 4096, true)),
          slice_(MXAudioBufferUtilities::allocateCanonicalBufferWithNumFrames(kSlice)),
          next_(std::chrono::steady_clock::now()) {
        resampler->setFilePlayer(player);
    }
    ~PacedDeck() { MXAudioBufferUtilities::deallocateCanonicalBuffer(slice_); }

    // Renders one slice at its real-time deadline; answers the index in the
    // slice of the first loud frame, or -1.
    int slice() {
        next_ +=
            std::chrono::nanoseconds(static_cast<std::int64_t>(kSlice * 1e9 / static_cast<double>(kFramesPerSecond)));
        std::this_thread::sleep_until(next_);
        std::uint32_t flags = 0, processFlags = 0;
        resampler->processBuffer(slice_, kSlice, &flags, nullptr, &processFlags);
        ++slices_;
        for (std::uint32_t i = 0; i < kSlice; ++i)
            if (std::fabs(slice_->channel(0)[i]) > 0.3f) return static_cast<int>(i);
        return -1;
    }
    std::int64_t framesRendered() const { return slices_ * kSlice; }
    void restartClock() { next_ = std::chrono::steady_clock::now(); }

    Ref<QOAudioFilePlayer> player;
    Ref<MXTResampler> resampler;

private:
    AudioBufferList* slice_;
    std::chrono::steady_clock::time_point next_;
    std::int64_t slices_ = 0;
};

void KeyLockCueLatency(benchmark::State& state) {
    const std::string path = writeClicks();
    PacedDeck deck;
    deck.player->setURL(Value(Url::fileURL(path)));
    if (!deck.player->fileLoaded()) {
        state.SkipWithError("the fixture did not open");
        return;
    }
    deck.resampler->setRate(static_cast<float>(kRate));
    deck.resampler->setPreservesPitch(true);
    deck.player->setPlaying(true);
    const bool far = state.range(0) != 0;

    double total = 0.0;
    double worst = 0.0;
    for (auto _ : state) {
        // Halfway between two clicks, so the old audio holds none.
        double heard = 0.0;
        for (int i = 0; i < static_cast<int>(kFramesPerSecond / kSlice * 2); ++i) {
            deck.slice();
            heard = deck.resampler->currentTimeInSeconds();
            const double fraction = heard - std::floor(heard);
            if (i > 4 && fraction > 0.4 && fraction < 0.6) break;
        }
        const auto second = static_cast<std::int64_t>(std::floor(heard));
        const std::int64_t click = far ? (second + 20) % (kSeconds - 10) + 2 : std::max<std::int64_t>(1, second);
        const std::int64_t cueAt = deck.framesRendered();
        deck.player->setStartFrameInSeconds(static_cast<float>(static_cast<double>(click * kFramesPerSecond - kLeadIn) /
                                                               static_cast<double>(kFramesPerSecond)));
        double latency = static_cast<double>(kFramesPerSecond);
        for (int i = 0; i < static_cast<int>(kFramesPerSecond / kSlice); ++i) {
            const std::int64_t start = deck.framesRendered();
            const int at = deck.slice();
            if (at >= 0 && start + at > cueAt) {
                latency = static_cast<double>(start + at) - (static_cast<double>(cueAt) + kLeadIn / kRate);
                break;
            }
        }
        total += latency;
        worst = std::max(worst, latency);
        state.SetIterationTime(std::max(latency, 0.0) / static_cast<double>(kFramesPerSecond));
    }
    state.counters["latency_frames"] = benchmark::Counter(total, benchmark::Counter::kAvgIterations);
    state.counters["worst_frames"] = worst;
    state.SetLabel(far ? "cue beyond the ring" : "cue within the ring");
    deck.player->setPlaying(false);
    std::remove(path.c_str());
}
BENCHMARK(KeyLockCueLatency)->Arg(0)->Arg(1)->UseManualTime()->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace
