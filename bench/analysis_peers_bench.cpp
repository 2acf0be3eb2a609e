// SPDX-License-Identifier: GPL-3.0-or-later
// Track analysis against peers on the same 3-minute 44.1 kHz stereo file,
// each iteration timing ours and the peer back to back:
//  - our decoding plus beat stage against `aubio tempo -i FILE`;
//  - where our beat grid and `aubio beat -i FILE` place the beats of songs a
//    General MIDI synthesiser renders, against the rendered attacks;
//  - our decoding plus loudness meter over the whole file against ffmpeg's
//    EBU R 128 filter (its per-frame lines at the verbose log level, not shown).
// "ratio" is our wall time over the peer's (below 1: we are faster).
// And a library batch of 16 such tracks, one queue thread against one per
// core: tracks per second and the speed-up.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/MXProcessingDataManager.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Analysis/QOProcessingLibraryController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/Model/TrackAttributes.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedSongs.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

constexpr double kSeconds = 180.0;
constexpr double kTempo = 124.0;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

const std::string& fixture() {
    static const std::string path = [] {
        const std::string p = TempFolder::forProgram() / "analysis.wav";
        const auto mono = test::drumPattern(kTempo, kSeconds, kSessionSampleRate).mono;
        test::AudioFileFormat format;
        format.samples = test::AudioFileFormat::Samples::Pcm16;
        test::writeAudioFile(p, format, static_cast<std::int64_t>(mono.size()), [&](std::int64_t i, float* frame) {
            frame[0] = frame[1] = mono[static_cast<std::size_t>(i)];
        });
        return p;
    }();
    return path;
}

int cores() { return std::max(1, static_cast<int>(std::thread::hardware_concurrency())); }

void setProcessorCount(int count) {
    DeviceProfile profile = DeviceProfile::current();
    profile.activeProcessorCount = count;
    DeviceProfile::setCurrent(profile);
}

void setUp() {
    static const bool done = [] {
        // Result files and defaults go to a profile of this run, never the user's.
        setenv("MIXLO_HOME", (TempFolder::forProgram() / "home").c_str(), 1);
        setMainThreadToCurrent();
        registerFilePlayerClasses();
        registerAnalysisClasses();
        setProcessorCount(cores());  // every processor, none windowed
        UserDefaults::standard().setObject(Value(true), kMXKeyDetectorEnabled);
        return true;
    }();
    (void)done;
}

struct ResultCollector : QOAudioProcessorDelegate {
    Dictionary result;
    void processorAboutToExitThread(QOAudioProcessor& processor) override { result = processor.processingResultInfo(); }
};

// Decodes a file (the fixture unless told) through the one processor, on
// this thread; its result.
Dictionary analyse(const char* processorClass, const std::string& path = fixture()) {
    auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
    op->setProcessorClassNames({processorClass});
    ResultCollector collector;
    op->setDelegate(&collector);
    op->start();
    return collector.result;
}

double runPeer(const std::string& command) {
    const auto start = Clock::now();
    const int status = std::system(command.c_str());
    const double seconds = secondsSince(start);
    return status == 0 ? seconds : -1.0;
}

void BM_BeatAgainstAubio(benchmark::State& state) {
    setUp();
    const std::string beats = TempFolder::forProgram() / "aubio-tempo.txt";
    double ours = 0.0, peer = 0.0, peerTempo = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Dictionary result = analyse("MXBPMDetector");
        ours += secondsSince(start);
        const double bpm = result.get("beatGridInfo").dictionaryValue().get("bpm").doubleValue();
        if (std::abs(bpm - kTempo) > 0.05) state.SkipWithError("our beat stage missed the tempo");
        const double seconds = runPeer("aubio tempo -i '" + fixture() + "' > '" + beats + "'");
        // It answers one line, "<tempo> bpm", after reading the whole file.
        std::ifstream in(beats);
        double tempo = 0.0;
        std::string unit;
        in >> tempo >> unit;
        if (seconds < 0 || unit != "bpm" || tempo <= 0.0) state.SkipWithError("aubio did not track the file");
        peerTempo = tempo;
        peer += seconds;
    }
    state.counters["ours_ms"] = 1000.0 * ours / static_cast<double>(state.iterations());
    state.counters["aubio_ms"] = 1000.0 * peer / static_cast<double>(state.iterations());
    state.counters["aubio_bpm"] = peerTempo;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0.0;
}
BENCHMARK(BM_BeatAgainstAubio)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the beats lie against the attacks of a rendered song at a tempo of
// state.range(0) / 10 BPM (a General MIDI song, 60 s, its kick on every
// beat): ours (the grid's marks) beside `aubio beat -i FILE`, each beat
// minus the kick's rendered attack, in ms. "ratio" is our 90th percentile
// distance over aubio's.
void BM_BeatPhaseAgainstAubio(benchmark::State& state) {
    setUp();
    const double bpm = static_cast<double>(state.range(0)) / 10.0;
    const std::string song = test::renderedSong(test::gmSong(bpm, 7, false, 60.0));
    const std::string kick = test::renderedSong(test::gmSong(bpm, 7, false, 60.0, true));
    const auto onsets = song.empty() || kick.empty() ? std::vector<double>{} : test::renderedBeatOnsets(kick, bpm, 2.0);
    if (onsets.size() < 50) {
        state.SkipWithError("fluidsynth did not render the songs");
        return;
    }
    const std::string peerBeats = TempFolder::forProgram() / "aubio-beat.txt";
    double ours = 0.0, peer = 0.0;
    std::vector<double> ourErrors, peerErrors;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Dictionary info = analyse("MXBPMDetector", song).get("beatGridInfo").dictionaryValue();
        ours += secondsSince(start);
        if (std::abs(info.get("bpm").doubleValue() - bpm) > 0.01) state.SkipWithError("our tempo is off");
        std::vector<double> marks;
        for (const Value& mark : info.get("beats").arrayValue()) marks.push_back(mark.doubleValue());
        ourErrors = test::beatErrors(marks, onsets);
        const double seconds = runPeer("aubio beat -i '" + song + "' > '" + peerBeats + "'");
        // One beat time in seconds a line.
        std::ifstream in(peerBeats);
        std::vector<double> beats{std::istream_iterator<double>(in), std::istream_iterator<double>()};
        if (seconds < 0 || beats.size() < onsets.size() / 2) state.SkipWithError("aubio did not track the song");
        peerErrors = test::beatErrors(beats, onsets);
        peer += seconds;
    }
    if (ourErrors.empty() || peerErrors.empty()) return;
    // The 90th percentile of the distance from the attacks, in ms: aubio
    // takes a few seconds to settle on the beat.
    const auto p90 = [](const std::vector<double>& errors) {
        std::vector<double> distances;
        for (double e : errors) distances.push_back(1000.0 * std::fabs(e));
        std::sort(distances.begin(), distances.end());
        return distances[distances.size() * 9 / 10];
    };
    state.counters["ours_median_ms"] = 1000.0 * ourErrors[ourErrors.size() / 2];
    state.counters["ours_p90_ms"] = p90(ourErrors);
    state.counters["ours_worst_ms"] = 1000.0 * std::max(-ourErrors.front(), ourErrors.back());
    state.counters["aubio_median_ms"] = 1000.0 * peerErrors[peerErrors.size() / 2];
    state.counters["aubio_p90_ms"] = p90(peerErrors);
    state.counters["ratio"] = p90(ourErrors) / p90(peerErrors);
    state.counters["ours_ms"] = 1000.0 * ours / static_cast<double>(state.iterations());
    state.counters["aubio_ms"] = 1000.0 * peer / static_cast<double>(state.iterations());
}
BENCHMARK(BM_BeatPhaseAgainstAubio)
    ->Arg(920)
    ->Arg(1180)
    ->Arg(1275)
    ->Arg(1400)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_LoudnessAgainstFfmpeg(benchmark::State& state) {
    setUp();
    const std::string report = TempFolder::forProgram() / "ebur128.txt";
    double ours = 0.0, peer = 0.0;
    for (auto _ : state) {
        const auto start = Clock::now();
        const Dictionary result = analyse("MXZGainDetector");
        ours += secondsSince(start);
        const Value lufs = result.get("newGainInfo").dictionaryValue().get("AutoTitleGain");
        if (!lufs.isNumber() || lufs.floatValue() < -70.0f) state.SkipWithError("our meter read nothing");
        const double seconds = runPeer("ffmpeg -nostats -i '" + fixture() +
                                       "' -af ebur128=framelog=verbose -f null - 2> '" + report + "'");
        std::ifstream in(report);
        const std::string text((std::istreambuf_iterator<char>(in)), {});
        if (seconds < 0 || text.find("Integrated loudness") == std::string::npos)
            state.SkipWithError("ffmpeg did not measure the file");
        peer += seconds;
    }
    state.counters["ours_ms"] = 1000.0 * ours / static_cast<double>(state.iterations());
    state.counters["ffmpeg_ms"] = 1000.0 * peer / static_cast<double>(state.iterations());
    state.counters["ratio"] = peer > 0 ? ours / peer : 0.0;
}
BENCHMARK(BM_LoudnessAgainstFfmpeg)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

class BatchTrack : public Object, public TrackAttributes {
public:
    BatchTrack(std::string name, Url url) : name_(std::move(name)), url_(std::move(url)) {}
    Value objectForKey(std::string_view key) override { return key == "Name" ? Value(name_) : Value(); }
    void setObject(const Value&, std::string_view) override {}
    Url URL() const override { return url_; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return {}; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }

private:
    std::string name_;
    Url url_;
};

// Seconds for a batch of `count` tracks on a queue `width` threads wide; the
// number of tracks analysed in `analysed`.
double runBatch(int width, int count, std::int64_t& analysed) {
    std::filesystem::remove_all(MXProcessingDataManager::analyzeFolderPath());  // every track is new
    setProcessorCount(width);  // the queue takes its width from the device
    auto batch = make<QOProcessingLibraryController>();
    setProcessorCount(cores());  // the processors do the same work at every width
    std::vector<Ref<Object>> tracks;
    for (int i = 0; i < count; ++i)
        tracks.push_back(
            make<BatchTrack>("track " + std::to_string(i) + " of " + std::to_string(width), Url::fileURL(fixture())));
    batch->setTracks(tracks);
    const auto start = Clock::now();
    batch->start();
    RunLoop::main().runUntil([&] { return !batch->isProcessing(); }, 600.0);
    const double seconds = secondsSince(start);
    analysed = batch->analyzedTrackCount();
    int saved = 0;
    for (const auto& track : tracks)
        saved += MXProcessingDataManager::checkForSavedProcessingResultForTrack(dynamic_cast<BatchTrack*>(track.get()))
                     .has_value();
    if (saved != count) analysed = -saved;
    return seconds;
}

void BM_LibraryBatch(benchmark::State& state) {
    setUp();
    constexpr int kTracks = 16;
    double one = 0.0, all = 0.0;
    for (auto _ : state) {
        std::int64_t analysed = 0;
        one += runBatch(1, kTracks, analysed);
        if (analysed != kTracks) state.SkipWithError("the one-thread batch did not analyse and save every track");
        all += runBatch(cores(), kTracks, analysed);
        if (analysed != kTracks) state.SkipWithError("the wide batch did not analyse and save every track");
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["width"] = cores();
    state.counters["tracks_per_s_1"] = kTracks * n / one;
    state.counters["tracks_per_s_wide"] = kTracks * n / all;
    state.counters["speedup"] = one / all;
}
BENCHMARK(BM_LibraryBatch)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
