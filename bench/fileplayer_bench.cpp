// SPDX-License-Identifier: GPL-3.0-or-later
// Feeder costs: time from a seek to 4096 frames ready in a read-ahead ring,
// and decode throughput of each reader, on synthesised 30 s music-like files.
//
// DecodeWholeFile also runs `ffmpeg -i FILE -f null -` on the same file
// between its own repetitions and reports the medians of both: vs_ffmpeg is
// the ratio of wall times, against ffmpeg's own decoding time (its
// -benchmark rtime, the program's start-up and probing left out; the whole
// child process is ffmpeg_process_ms), vs_ffmpeg_cpu that of CPU times (ours
// on the decoding thread, ffmpeg's utime + stime), the steadier of the two
// on a busy machine. A file that does not decode to its frames at the level written
// fails the benchmark instead of giving a figure.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <numbers>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/QOFilePlayer/FileReaderForURL.h"
#include "Classes/QOFilePlayer/QOAudioBuffer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

using namespace mixlo;

namespace {

constexpr double kSeconds = 30.0;
const auto kFrames = static_cast<std::int64_t>(kSeconds * kSessionSampleRate);

// Something like music, so that the codecs spend their bits as they would
// on a track: a chord with overtones, a kick every half second, a noise hat
// on the off-beats and a little noise throughout; the channels differ.
class MusicLike {
public:
    MusicLike() : noise_(0.0f, 1.0f) {}
    void frame(std::int64_t i, float* out) {
        const double t = static_cast<double>(i) / kSessionSampleRate;
        const double beat = std::fmod(t, 0.5);
        const double offBeat = std::fmod(t + 0.25, 0.5);
        const double kick =
            beat < 0.2 ? std::sin(2 * std::numbers::pi * (50 + 80 * std::exp(-beat * 40)) * t) * std::exp(-beat * 20)
                       : 0.0;
        double chord = 0.0;
        for (double root : {220.0, 277.18, 329.63})
            for (int h = 1; h <= 6; ++h) chord += 0.06 / h * std::sin(2 * std::numbers::pi * root * h * t + h);
        const double hat = offBeat < 0.05 ? 0.15 * std::exp(-offBeat * 80) : 0.0;
        const double hiss = 0.01;
        out[0] = static_cast<float>(0.5 * kick + chord + (hat + hiss) * noise_(random_));
        out[1] = static_cast<float>(0.5 * kick + 0.8 * chord + (hat + hiss) * noise_(random_));
    }

private:
    std::mt19937 random_{7};
    std::normal_distribution<float> noise_;
};

struct Fixtures {
    TempFolder folder;
    double rms = 0.0;  // of the left channel as written
    Fixtures() {
        MusicLike music;
        double sum = 0.0;
        const bool written = test::writeAudioFile(path("music.wav"),
                                                  {kSessionSampleRate, 2, test::AudioFileFormat::Samples::Pcm16},
                                                  kFrames, [&](std::int64_t i, float* frame) {
                                                      music.frame(i, frame);
                                                      sum += static_cast<double>(frame[0]) * frame[0];
                                                  });
        rms = std::sqrt(sum / static_cast<double>(kFrames));
        const std::string wav = "'" + path("music.wav") + "'";
        if (!written || std::system(("sox " + wav + " '" + path("music-44k.ogg") + "'").c_str()) != 0 ||
            std::system(("sox " + wav + " -r 48000 '" + path("music-48k.ogg") + "'").c_str()) != 0 ||
            std::system(("ffmpeg -v error -y -i " + wav + " -c:a aac -b:a 256k '" + path("music.m4a") + "'").c_str()) !=
                0) {
            std::fprintf(stderr, "could not make the fixtures (sox and ffmpeg are needed)\n");
            std::exit(1);
        }
        std::fprintf(stderr, "fixtures in %s\n", folder.path().c_str());
    }
    std::string path(const std::string& name) const { return folder / name; }
};

const Fixtures& fixtures() {
    static Fixtures f;
    return f;
}

Ref<MXFileReader> open(const char* name) {
    StreamFormat format = StreamFormat::renderChain();
    Ref<Error> error;
    return fileReaderForURL(Url::fileURL(fixtures().path(name)), &format, {}, &error);
}

void SeekTo4096FramesReady(benchmark::State& state, const char* name) {
    Ref<MXFileReader> reader = open(name);
    Ref<QOAudioBuffer> ring = new QOAudioBuffer(114688, 4096, false);
    const std::int64_t length = reader->fileFrameCount();
    std::int64_t position = 12345;
    AudioBufferList list;
    list.numberBuffers = 2;
    for (auto _ : state) {
        position = (position * 7919 + 104729) % (length - 8192);
        ring->resetBufferWithFilePosition(position, false);
        reader->setCurrentFrame(position);
        std::uint32_t n = 4096;
        float* const* staging = ring->writePointerWithNumFramesAvailableToWrite(&n, false);
        for (std::uint32_t c = 0; c < 2; ++c) list.buffers[c] = {1, n * 4, staging[c]};
        reader->readAudioIntoBuffer(&list, &n);
        ring->didWriteNumFrames(n, false);
        benchmark::DoNotOptimize(ring->numFramesAvailableToReadIsReverse(false));
    }
}

double threadCpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

struct FfmpegRun {
    double processSeconds = -1.0;  // the child, start to exit
    double decodeSeconds = -1.0;   // its own rtime
    double cpuSeconds = -1.0;      // its own utime + stime, over the same span
};

// The value after `key` in ffmpeg's "bench:" line, -1 when missing.
double benchField(const std::string& text, const std::string& key) {
    const auto at = text.find(key);
    return at == std::string::npos ? -1.0 : std::strtod(text.c_str() + at + key.size(), nullptr);
}

// One `ffmpeg -benchmark -i FILE -f null -`, timed from outside and by itself.
FfmpegRun runFfmpeg(const std::string& file) {
    const std::string log = fixtures().path("ffmpeg.log");
    FfmpegRun run;
    const auto t0 = std::chrono::steady_clock::now();
    const pid_t pid = test::spawnProcess(
        {"ffmpeg", "-hide_banner", "-nostats", "-nostdin", "-benchmark", "-i", file, "-f", "null", "-"},
        {"/dev/null", log, false});
    const std::optional<int> status = pid > 0 ? test::waitForExit(pid, 120.0) : std::nullopt;
    run.processSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!status || *status != 0) return {};
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    run.decodeSeconds = benchField(out, "rtime=");
    run.cpuSeconds = benchField(out, "utime=") + benchField(out, "stime=");
    return run;
}

// Decodes all of `name` into left and right, 4096 frames at a time; the
// frames delivered, or -1 when the reader stopped short of its own count.
std::int64_t decodeAll(const char* name, std::vector<float>& left, std::vector<float>& right,
                       const std::function<void(std::uint32_t)>& delivered = {}) {
    Ref<MXFileReader> reader = open(name);
    const std::int64_t length = reader->fileFrameCount();
    AudioBufferList list;
    list.numberBuffers = 2;
    std::int64_t done = 0;
    while (done < length) {
        std::uint32_t n = static_cast<std::uint32_t>(std::min<std::int64_t>(4096, length - done));
        list.buffers[0] = {1, n * 4, left.data()};
        list.buffers[1] = {1, n * 4, right.data()};
        if (!reader->readAudioIntoBuffer(&list, &n) || n == 0) break;
        if (delivered) delivered(n);
        done += n;
    }
    return done == length ? done : -1;
}

void DecodeWholeFile(benchmark::State& state, const char* name) {
    std::vector<float> left(4096), right(4096);
    // Once, untimed: every frame of the file comes (an AAC encoder's priming
    // may shift a few), at the level it was written.
    double sum = 0.0;
    const std::int64_t length = decodeAll(name, left, right, [&](std::uint32_t n) {
        for (std::uint32_t i = 0; i < n; ++i) sum += static_cast<double>(left[i]) * left[i];
    });
    const double level =
        20.0 * std::log10(std::sqrt(sum / static_cast<double>(std::max<std::int64_t>(length, 1))) / fixtures().rms);
    if (length < 0 || std::llabs(length - kFrames) > 2048 || std::fabs(level) > 1.0) {
        state.SkipWithError(("decoded " + std::to_string(length) + " frames of " + std::to_string(kFrames) + " at " +
                             std::to_string(level) + " dB from the level written")
                                .c_str());
        return;
    }
    std::int64_t frames = 0;
    std::vector<double> ours, oursCpu, ffmpegDecode, ffmpegCpu, ffmpegProcess;
    for (auto _ : state) {
        const double cpu0 = threadCpuSeconds();
        const auto t0 = std::chrono::steady_clock::now();
        const std::int64_t done = decodeAll(name, left, right);
        ours.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count());
        oursCpu.push_back(threadCpuSeconds() - cpu0);
        benchmark::DoNotOptimize(left.data());
        state.PauseTiming();
        const FfmpegRun run = runFfmpeg(fixtures().path(name));
        state.ResumeTiming();
        if (done != length) {
            state.SkipWithError("a decode stopped short of the file's frames");
            break;
        }
        if (run.decodeSeconds <= 0.0) {
            state.SkipWithError("ffmpeg did not decode the file");
            break;
        }
        frames += done;
        ffmpegDecode.push_back(run.decodeSeconds);
        ffmpegCpu.push_back(run.cpuSeconds);
        ffmpegProcess.push_back(run.processSeconds);
    }
    state.SetItemsProcessed(frames);
    state.counters["realtime_x"] =
        benchmark::Counter(secondsFromFrames(static_cast<double>(frames)), benchmark::Counter::kIsRate);
    if (ffmpegDecode.empty()) return;
    state.counters["ours_ms"] = median(ours) * 1e3;
    state.counters["ours_cpu_ms"] = median(oursCpu) * 1e3;
    state.counters["ffmpeg_ms"] = median(ffmpegDecode) * 1e3;
    state.counters["ffmpeg_cpu_ms"] = median(ffmpegCpu) * 1e3;
    state.counters["ffmpeg_process_ms"] = median(ffmpegProcess) * 1e3;
    state.counters["vs_ffmpeg"] = median(ours) / median(ffmpegDecode);
    state.counters["vs_ffmpeg_cpu"] = median(oursCpu) / median(ffmpegCpu);
}

}  // namespace

BENCHMARK_CAPTURE(SeekTo4096FramesReady, wav, "music.wav")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekTo4096FramesReady, ogg_44k, "music-44k.ogg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekTo4096FramesReady, ogg_48k, "music-48k.ogg")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(SeekTo4096FramesReady, m4a, "music.m4a")->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(DecodeWholeFile, wav, "music.wav")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeFile, ogg_44k, "music-44k.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeFile, ogg_48k, "music-48k.ogg")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(DecodeWholeFile, m4a, "music.m4a")->Unit(benchmark::kMillisecond);
