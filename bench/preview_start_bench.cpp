// SPDX-License-Identifier: GPL-3.0-or-later
// Preview start: the library's preview player told to play a song (what a
// Preview touch does) until the first non-silent sample on output 3 (the cue
// pair's left), with the whole engine on the null device at real-time pace
// and a tap after its render. "seen_ms" is the wall time from the touch until
// the main thread read that sample back from the tap (an upper bound: the
// read-back polls every 0.25 ms), and the ratios are taken from it;
// "start_ms" counts the rendered audio from the first slice rendered after
// the touch to that sample (it leaves out the wait for that slice, up to one
// slice of about 6 ms). For WAV, FLAC, MP3 and M4A files of the same tone, against two peers
// on the same file in the same run: a deck's load until the song is playable
// ("loadingSuccess"), and `ffmpeg -t 0.05 -f null -` with its process start.
#include <benchmark/benchmark.h>
#include <sys/wait.h>

#include <chrono>
#include <cmath>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "bench/BenchEngine.h"
#include "bench/FrameFloor.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/Processes.h"
#include "tests/support/TappedNullDevice.h"

namespace {

using namespace mixlo;
using bench::Clock;

constexpr float kSilent = 1e-4f;  // -80 dB

class PreviewItem : public PVMediaAudioPlayerItem {
public:
    explicit PreviewItem(Url url) : url_(std::move(url)) { setPlayWhenLoaded(true); }
    std::optional<Url> audioFileURL() const override { return url_; }
    double duration() const override { return 3.0; }

private:
    Url url_;
};

// The engine on the tapped null device (output 3 kept), running for the whole program.
struct Rig {
    const test::EngineTestHome& home = bench::sharedEngineHome();
    Ref<test::TappedNullDevice> device = make<test::TappedNullDevice>(4, 2);
    Ref<MXTAudioController> controller;
    Ref<QOMediaPreviewPlayer> player;

    Rig() {
        test::resetModel();
        controller = make<MXTAudioController>(nullptr, device);
        controller->awakeFromNib();
        MXModel::sharedMXModel().mixer()->setPreCueVolume(1.0f);
        player = make<QOMediaPreviewPlayer>(controller.get());
    }
    static Rig& shared() {
        static Rig rig;
        return rig;
    }
    std::string file(const std::string& extension) const {
        const std::string path = (home.dir() / ("tone." + extension)).string();
        if (!std::filesystem::exists(path)) test::makeMediaFile(path, 3);
        return path;
    }

    // Slices [first, now) of output 3; the index of the first sound in them, or -1.
    std::int64_t firstSound(std::uint64_t first, std::uint64_t last, std::vector<float>& samples) const {
        if (!device->copy(first, last, samples)) return -2;
        for (std::size_t i = 0; i < samples.size(); ++i)
            if (std::fabs(samples[i]) > kSilent) return std::int64_t(i);
        return -1;
    }

    // Runs the main loop until output 3 has been silent for a tenth of a second.
    bool quiet() {
        std::vector<float> samples;
        const std::uint64_t span = std::uint64_t(0.1 * kSessionSampleRate / test::TappedNullDevice::kSliceFrames);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (Clock::now() < deadline) {
            const std::uint64_t now = device->slicesRendered();
            if (now > span && firstSound(now - span, now, samples) == -1) return true;
            test::pumpUntil(Clock::now() + std::chrono::milliseconds(5));
        }
        return false;
    }
};

struct Start {
    double startMs = -1, seenMs = -1;
};

Start previewStart(Rig& rig, const std::string& path) {
    std::vector<float> samples;
    const std::uint64_t first = rig.device->slicesRendered();
    const auto touch = Clock::now();
    rig.player->playItem(make<PreviewItem>(Url::fileURL(path)));
    std::uint64_t read = first;
    while (bench::millisecondsSince(touch) < 3000) {
        test::pumpUntilRendered(*rig.device, read + 1, 1.0);
        const std::uint64_t now = rig.device->slicesRendered();
        if (now <= read) continue;
        const std::int64_t at = rig.firstSound(read, now, samples);
        if (at == -2) return {};  // read too late: the ring lapped
        if (at >= 0) {
            const double frames = double((read - first) * test::TappedNullDevice::kSliceFrames) + double(at);
            return {frames * 1000.0 / kSessionSampleRate, bench::millisecondsSince(touch)};
        }
        read = now;
    }
    return {};
}

double deckLoadMs(const std::string& path) {
    Ref<Turntable> deck = MXModel::sharedMXModel().turntable1();
    deck->song()->setLoadingSuccess(false);
    const auto start = Clock::now();
    deck->song()->setURL(Value(Url::fileURL(path)));
    if (!RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, 10.0)) return -1;
    return bench::millisecondsSince(start);
}

double ffmpegMs(const std::string& path) {
    const auto start = Clock::now();
    const pid_t pid =
        test::spawnProcess({"ffmpeg", "-nostdin", "-v", "error", "-i", path, "-t", "0.05", "-f", "null", "-"});
    int status = -1;
    if (pid <= 0 || ::waitpid(pid, &status, 0) != pid || status != 0) return -1;
    return bench::millisecondsSince(start);
}

void PreviewStart(benchmark::State& state, const char* extension) {
    Rig& rig = Rig::shared();
    const std::string path = rig.file(extension);
    std::vector<double> starts, seen, decks, ffmpegs;
    for (auto _ : state) {
        if (!rig.quiet()) {
            state.SkipWithError("output 3 did not fall silent between starts");
            break;
        }
        const Start s = previewStart(rig, path);
        rig.player->stop();
        rig.player->unloadCurrentItem();
        if (s.startMs < 0) {
            state.SkipWithError("the preview was never heard on output 3: no real start was timed");
            break;
        }
        starts.push_back(s.startMs);
        seen.push_back(s.seenMs);
        const double deck = deckLoadMs(path), ffmpeg = ffmpegMs(path);
        if (deck < 0 || ffmpeg < 0) {
            state.SkipWithError("a peer failed on the same file");
            break;
        }
        decks.push_back(deck);
        ffmpegs.push_back(ffmpeg);
    }
    MXModel::sharedMXModel().turntable1()->song()->setURL(Value());
    const double median = bench::percentile(seen, 0.5);
    state.counters["seen_ms"] = median;
    state.counters["seen_p90_ms"] = bench::percentile(seen, 0.9);
    state.counters["start_ms"] = bench::percentile(starts, 0.5);
    state.counters["deck_load_ms"] = bench::percentile(decks, 0.5);
    state.counters["ffmpeg_ms"] = bench::percentile(ffmpegs, 0.5);
    state.counters["x_deck_load"] = median / bench::percentile(decks, 0.5);
    state.counters["x_ffmpeg"] = median / bench::percentile(ffmpegs, 0.5);
}
BENCHMARK_CAPTURE(PreviewStart, wav, "wav")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewStart, flac, "flac")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewStart, mp3, "mp3")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PreviewStart, m4a, "m4a")->Iterations(20)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
