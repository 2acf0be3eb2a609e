// SPDX-License-Identifier: GPL-3.0-or-later
// How right the analysis is, beside peers in the same run:
//  - BM_SyntheticSongs/<seed>: the 24 songs of one seed (AccuracyCorpus.h),
//    whose tempo, key, beats and down-beats are known;
//  - BM_RealRecordings/<group>: game music from Debian's packages (laid out
//    by bench/real-songs.sh; every other song is in group 1), whose truth is
//    the tempo most peers agree on, refined by the constant grid that fits
//    the song's attacks best (GridFit.h).
// Each song is analysed by our processors as the application runs them
// (decoding, the beat and key processors), and their result read back.
// Per song and in total: the tempo error, the key against the truth (exact,
// relative, parallel, a fifth, other), and where the grid's beats lie
// against the true ones (median, and the 90th percentile of the distance),
// with the peers' figures beside ours. "ratio" is our count of songs right
// over the best peer's (tempo; above 1: we are right more often).
// MIXLO_ACCURACY_DEBUG=1 also prints our first beats beside the truth's for
// each real song, to see which subdivision each grid chose.

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "bench/AccuracyCorpus.h"
#include "bench/AccuracyPeers.h"
#include "bench/GridFit.h"
#include "platform/audio/AudioTypes.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

using bench::KeyAnswer;

void setUp() {
    static const bool done = [] {
        // Result files and defaults go to a profile of this run, never the user's.
        setenv("MIXLO_HOME", (TempFolder::forProgram() / "home").c_str(), 1);
        setMainThreadToCurrent();
        registerFilePlayerClasses();
        registerAnalysisClasses();
        DeviceProfile profile = DeviceProfile::current();
        profile.activeProcessorCount = std::max(2, static_cast<int>(std::thread::hardware_concurrency()));
        DeviceProfile::setCurrent(profile);  // the whole song is analysed, as on every device but single-core ones
        UserDefaults::standard().setObject(Value(true), kMXKeyDetectorEnabled);
        return true;
    }();
    (void)done;
}

struct ResultCollector : QOAudioProcessorDelegate {
    Dictionary result;
    void processorAboutToExitThread(QOAudioProcessor& processor) override { result = processor.processingResultInfo(); }
};

// Our analysis of a file, read from the processors' result.
struct Ours {
    double bpm = 0.0;
    std::vector<double> beats;      // quarter-note marks
    std::vector<double> downBeats;  // marks that start a bar
    std::optional<KeyAnswer> key;
};

Ours analyse(const std::string& path) {
    auto op = make<QOAudioProcessor>(Url::fileURL(path), nullptr);
    op->setProcessorClassNames({"MXBPMDetector", "MXKeyDetector"});
    ResultCollector collector;
    op->setDelegate(&collector);
    op->start();
    Ours ours;
    const Dictionary grid = collector.result.get("beatGridInfo").dictionaryValue();
    ours.bpm = grid.get("bpm").doubleValue();
    const auto first = grid.get("firstDownBeatIndex").int64Value();
    std::int64_t i = 0;
    for (const Value& mark : grid.get("beats").arrayValue()) {
        // Eight marks a bar, two a beat, counted from the first down-beat.
        const std::int64_t fromDown = ((i++ - first) % 8 + 8) % 8;
        if (fromDown % 2 == 0) ours.beats.push_back(mark.doubleValue());
        if (fromDown == 0) ours.downBeats.push_back(mark.doubleValue());
    }
    const Value key = collector.result.get("keyInfo").dictionaryValue().get("keyIndex");
    if (key.isNumber() && key.int64Value() >= 0) {
        const auto k = static_cast<int>(key.int64Value());
        // 2k: the major key on pitch class k; 2k + 1: its relative minor.
        ours.key = k % 2 == 0 ? KeyAnswer{k / 2, false} : KeyAnswer{(k / 2 + 9) % 12, true};
    }
    return ours;
}

const char* keyClass(const std::optional<KeyAnswer>& found, const KeyAnswer& truth) {
    if (!found) return "none";
    if (found->tonic == truth.tonic && found->minor == truth.minor) return "exact";
    if (found->minor != truth.minor) {
        const int relative = truth.minor ? (truth.tonic + 3) % 12 : (truth.tonic + 9) % 12;
        if (found->tonic == relative) return "relative";
        if (found->tonic == truth.tonic) return "parallel";
        return "other";
    }
    const int step = (found->tonic - truth.tonic + 12) % 12;
    return step == 7 || step == 5 ? "fifth" : "other";
}

std::string keyName(const std::optional<KeyAnswer>& key) {
    static const char* const kNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
    if (!key) return "-";
    return std::string(kNames[key->tonic]) + (key->minor ? "m" : "");
}

// Where beats lie against the true ones: for every true beat inside the
// beats' span, the nearest beat minus it, in seconds.
struct Phase {
    double medianMs = NAN;
    double p90Ms = NAN;
};

Phase phaseAgainst(const std::vector<double>& beats, const std::vector<double>& truth) {
    if (beats.size() < 2) return {};
    std::vector<double> errors, distances;
    for (double t : truth) {
        if (t < beats.front() - 0.05 || t > beats.back() + 0.05) continue;
        const auto after = std::lower_bound(beats.begin(), beats.end(), t);
        double nearest = after == beats.end() ? beats.back() : *after;
        if (after != beats.begin() && std::fabs(*(after - 1) - t) < std::fabs(nearest - t)) nearest = *(after - 1);
        errors.push_back(1000.0 * (nearest - t));
        distances.push_back(std::fabs(errors.back()));
    }
    if (errors.empty()) return {};
    std::sort(distances.begin(), distances.end());
    return {bench::medianOf(errors), distances[distances.size() * 9 / 10]};
}

// "x2", "4:3" and so on when a tempo is a simple ratio off the truth.
std::string tempoRelation(double found, double truth) {
    if (!(found > 0.0)) return "none";
    static const std::pair<double, const char*> kRatios[] = {{2.0, "x2"},   {0.5, "x1/2"}, {4.0 / 3.0, "4:3"},
                                                             {0.75, "3:4"}, {1.5, "3:2"},  {2.0 / 3.0, "2:3"}};
    for (auto [ratio, name] : kRatios)
        if (std::fabs(found / truth / ratio - 1.0) < 0.01) return name;
    return "";
}

struct Totals {
    int songs = 0;
    int tempo01 = 0, tempo02 = 0, peerTempo02[4] = {0, 0, 0, 0};
    int keyExact = 0, peerKeyExact = 0, keyRelative = 0, peerKeyRelative = 0, keyFifth = 0;
    int downBeats = 0;
    std::vector<double> medians, p90s, peerMedians, peerP90s;
};

double worstAbs(const std::vector<double>& v) {
    double w = 0.0;
    for (double x : v)
        if (std::isfinite(x)) w = std::max(w, std::fabs(x));
    return w;
}

void BM_SyntheticSongs(benchmark::State& state) {
    setUp();
    const auto seed = static_cast<unsigned>(state.range(0));
    const auto folder = TempFolder::forProgram() / ("seed" + std::to_string(seed));
    Totals totals;
    for (auto _ : state) {
        const auto songs = bench::syntheticSet(seed, folder);
        if (songs.size() < 20) {
            state.SkipWithError("fluidsynth did not render the songs");
            return;
        }
        std::printf("\nseed %u: %-28s %9s %9s %8s %8s %8s %8s | %-4s %-9s %-4s %-9s | %8s %8s %8s %8s %4s\n", seed,
                    "song", "truth", "ours", "aubio", "bpm-t", "sstretch", "vamp", "ours", "class", "qm", "class",
                    "med_ms", "p90_ms", "aubio_md", "aubio_90", "down");
        for (const auto& song : songs) {
            const Ours ours = analyse(song.path);
            double peers[4] = {0, 0, 0, 0};
            for (std::size_t p = 0; p < 4; ++p) peers[p] = bench::tempoPeers()[p].run(song.path).value_or(0.0);
            const KeyAnswer truthKey{song.tonic, song.minor};
            const auto peerKey = bench::qmKey(song.path);
            const Phase phase = phaseAgainst(ours.beats, song.beats);
            const Phase peerPhase = phaseAgainst(bench::aubioBeats(song.path), song.beats);
            // The down-beat is right when our bars start on the true ones.
            std::vector<double> trueDowns;
            for (std::size_t b = 0; b < song.beats.size(); ++b)
                if (song.downBeats[b]) trueDowns.push_back(song.beats[b]);
            const Phase downPhase = phaseAgainst(ours.downBeats, trueDowns);
            const bool downRight = std::isfinite(downPhase.p90Ms) && downPhase.p90Ms < 7500.0 / song.bpm;
            const double error = ours.bpm - song.bpm;
            const char* ourClass = keyClass(ours.key, truthKey);
            const char* peerClass = keyClass(peerKey, truthKey);
            std::printf(
                "seed %u: %-28s %9.3f %+9.3f %+8.3f %+8.3f %+8.3f %+8.3f | %-4s %-9s %-4s %-9s | %+8.2f %8.2f %+8.2f "
                "%8.2f %4s %s\n",
                seed, song.name.c_str(), song.bpm, error, peers[0] - song.bpm, peers[1] - song.bpm, peers[2] - song.bpm,
                peers[3] - song.bpm, keyName(ours.key).c_str(), ourClass, keyName(peerKey).c_str(), peerClass,
                phase.medianMs, phase.p90Ms, peerPhase.medianMs, peerPhase.p90Ms, downRight ? "ok" : "OFF",
                tempoRelation(ours.bpm, song.bpm).c_str());
            ++totals.songs;
            totals.tempo01 += std::fabs(error) <= 0.01;
            totals.tempo02 += std::fabs(error) <= 0.02;
            for (int p = 0; p < 4; ++p) totals.peerTempo02[p] += std::fabs(peers[p] - song.bpm) <= 0.02;
            totals.keyExact += std::string(ourClass) == "exact";
            totals.keyRelative += std::string(ourClass) == "relative";
            totals.keyFifth += std::string(ourClass) == "fifth";
            totals.peerKeyExact += std::string(peerClass) == "exact";
            totals.peerKeyRelative += std::string(peerClass) == "relative";
            totals.downBeats += downRight;
            totals.medians.push_back(phase.medianMs);
            totals.p90s.push_back(phase.p90Ms);
            totals.peerMedians.push_back(peerPhase.medianMs);
            totals.peerP90s.push_back(peerPhase.p90Ms);
        }
    }
    const int bestPeer = *std::max_element(std::begin(totals.peerTempo02), std::end(totals.peerTempo02));
    std::printf(
        "seed %u total: %d songs; tempo within 0.01: %d, within 0.02: %d (aubio %d, bpm-tools %d, "
        "soundstretch %d, vamp %d); key exact %d relative %d fifth %d (qm exact %d relative %d); down-beat right %d; "
        "grid median worst %.2f ms, p90 worst %.2f ms (aubio %.2f, %.2f)\n",
        seed, totals.songs, totals.tempo01, totals.tempo02, totals.peerTempo02[0], totals.peerTempo02[1],
        totals.peerTempo02[2], totals.peerTempo02[3], totals.keyExact, totals.keyRelative, totals.keyFifth,
        totals.peerKeyExact, totals.peerKeyRelative, totals.downBeats, worstAbs(totals.medians), worstAbs(totals.p90s),
        worstAbs(totals.peerMedians), worstAbs(totals.peerP90s));
    state.counters["songs"] = totals.songs;
    state.counters["tempo_01"] = totals.tempo01;
    state.counters["tempo_02"] = totals.tempo02;
    state.counters["aubio_tempo_02"] = totals.peerTempo02[0];
    state.counters["key_exact"] = totals.keyExact;
    state.counters["qm_key_exact"] = totals.peerKeyExact;
    state.counters["downbeat_right"] = totals.downBeats;
    state.counters["grid_median_worst_ms"] = worstAbs(totals.medians);
    state.counters["grid_p90_worst_ms"] = worstAbs(totals.p90s);
    state.counters["ratio"] = bestPeer > 0 ? static_cast<double>(totals.tempo02) / bestPeer : 0.0;
}
BENCHMARK(BM_SyntheticSongs)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

std::filesystem::path realSongsFolder() {
    const char* set = std::getenv("MIXLO_REAL_SONGS");
    return set && *set ? std::filesystem::path(set) : std::filesystem::path("/var/tmp/mixlo-real-songs/wav");
}

double fold(double bpm) {
    while (bpm >= 150.0) bpm /= 2.0;
    while (bpm > 0.0 && bpm < 75.0) bpm *= 2.0;
    return bpm;
}

// bpm doubled or halved into the octave of reference: a recording's true
// octave is a matter of taste, so the real recordings are judged within it
// (the octave a tempo was found in is shown beside it).
double foldTo(double bpm, double reference) {
    if (!(bpm > 0.0) || !(reference > 0.0)) return 0.0;
    while (bpm > reference * std::sqrt(2.0)) bpm /= 2.0;
    while (bpm < reference / std::sqrt(2.0)) bpm *= 2.0;
    return bpm;
}

// The tempo most peers agree on (within 1.5 %, in the octave 75 ... 150),
// or nothing when no two agree.
std::optional<double> consensus(const std::vector<double>& tempi) {
    std::optional<double> best;
    int bestCount = 1;
    for (double a : tempi) {
        double sum = 0.0;
        int count = 0;
        for (double b : tempi)
            if (std::fabs(b / a - 1.0) < 0.015) sum += b, ++count;
        if (count > bestCount) bestCount = count, best = sum / count;
    }
    return best;
}

void BM_RealRecordings(benchmark::State& state) {
    setUp();
    const auto group = static_cast<int>(state.range(0));
    std::vector<std::string> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(realSongsFolder(), ec))
        if (entry.path().extension() == ".wav") files.push_back(entry.path().string());
    std::sort(files.begin(), files.end());
    std::vector<std::string> mine;
    for (std::size_t i = 0; i < files.size(); ++i)
        if (static_cast<int>(i % 2) == group) mine.push_back(files[i]);
    if (mine.empty()) {
        state.SkipWithError("no recordings: run bench/real-songs.sh first (or set MIXLO_REAL_SONGS)");
        return;
    }
    int trusted = 0, tempo02 = 0, peerTempo02[4] = {0, 0, 0, 0}, keyAgree = 0;
    std::vector<double> medians, p90s;
    for (auto _ : state) {
        std::printf("\ngroup %d: %-34s %8s %5s %9s %9s %9s %9s %9s | %7s %7s | %-4s %-4s %-9s | %8s %8s\n", group,
                    "song", "truth", "fit", "ours", "aubio", "bpm-t", "sstretch", "vamp", "fit@ours", "fit@cns", "ours",
                    "qm", "ours-vs-qm", "med_ms", "p90_ms");
        for (const std::string& path : mine) {
            const std::string name = std::filesystem::path(path).stem().string();
            const Ours ours = analyse(path);
            std::vector<double> peers(4, 0.0), folded;
            for (std::size_t p = 0; p < 4; ++p) {
                peers[p] = bench::tempoPeers()[p].run(path).value_or(0.0);
                if (peers[p] > 0.0) folded.push_back(fold(peers[p]));
            }
            const auto channels = test::readAudioFile(path);
            std::vector<float> mono(channels.empty() ? 0 : channels.front().size());
            for (const auto& c : channels)
                for (std::size_t i = 0; i < mono.size(); ++i) mono[i] += c[i] / static_cast<float>(channels.size());
            const auto attacks = bench::findAttacks(mono, kSessionSampleRate);
            const auto agreed = consensus(folded);
            bench::GridFitResult fitted;
            const bool haveTruth = agreed && bench::fitGrid(attacks, *agreed).has_value();
            if (haveTruth) fitted = *bench::fitGrid(attacks, *agreed);
            const bench::GridFitResult* truth = haveTruth ? &fitted : nullptr;
            // Which is right where ours is not the peers' tempo: the grid
            // fitted near ours, beside the one near theirs.
            const auto atOurs = ours.bpm > 0.0 ? bench::fitGrid(attacks, ours.bpm, 0.01) : std::nullopt;
            const bool trustworthy = truth && truth->matched >= 0.6 && truth->residualMs <= 20.0;
            const double truthBpm = truth ? truth->bpm : 0.0;
            const auto peerKey = bench::qmKey(path);
            const char* keyVsPeer = peerKey ? keyClass(ours.key, *peerKey) : "-";
            Phase phase;
            if (truth) {
                std::vector<double> grid;
                const double length = static_cast<double>(mono.size()) / kSessionSampleRate;
                for (double n = 0.0; truth->beatAt(n) < length; n += 1.0) grid.push_back(truth->beatAt(n));
                phase = phaseAgainst(ours.beats, grid);
            }
            std::printf(
                "group %d: %-34s %8.3f %5.2f %+9.3f %+9.3f %+9.3f %+9.3f %+9.3f | %7.2f %7.2f | %-4s %-4s %-9s | "
                "%+8.2f %8.2f %s%s\n",
                group, name.substr(0, 34).c_str(), truthBpm, truth ? truth->matched : 0.0,
                foldTo(ours.bpm, truthBpm) - truthBpm, foldTo(peers[0], truthBpm) - truthBpm,
                foldTo(peers[1], truthBpm) - truthBpm, foldTo(peers[2], truthBpm) - truthBpm,
                foldTo(peers[3], truthBpm) - truthBpm, atOurs ? atOurs->matched : 0.0, truth ? truth->matched : 0.0,
                keyName(ours.key).c_str(), keyName(peerKey).c_str(), keyVsPeer, phase.medianMs, phase.p90Ms,
                trustworthy ? "" : "(truth untrusted) ", tempoRelation(ours.bpm, truthBpm).c_str());
            if (std::getenv("MIXLO_ACCURACY_DEBUG") && truth && ours.beats.size() > 3)
                std::fprintf(stderr, "ours %.4f %.4f %.4f truth %.4f %.4f %.4f residual %.2f ms\n", ours.beats[0],
                             ours.beats[1], ours.beats[2], truth->beatAt(0), truth->beatAt(1), truth->beatAt(2),
                             truth->residualMs);
            if (!trustworthy) continue;
            ++trusted;
            tempo02 += std::fabs(foldTo(ours.bpm, truthBpm) - truthBpm) <= 0.02;
            for (int p = 0; p < 4; ++p) peerTempo02[p] += std::fabs(foldTo(peers[p], truthBpm) - truthBpm) <= 0.02;
            keyAgree += std::string(keyVsPeer) == "exact";
            medians.push_back(phase.medianMs);
            p90s.push_back(phase.p90Ms);
        }
    }
    const int bestPeer = *std::max_element(std::begin(peerTempo02), std::end(peerTempo02));
    std::printf(
        "group %d total: %zu songs, %d with a trustworthy truth; tempo within 0.02: ours %d, aubio %d, "
        "bpm-tools %d, soundstretch %d, vamp %d; our key = qm's on %d; grid median worst %.2f ms, p90 worst %.2f ms\n",
        group, mine.size(), trusted, tempo02, peerTempo02[0], peerTempo02[1], peerTempo02[2], peerTempo02[3], keyAgree,
        worstAbs(medians), worstAbs(p90s));
    state.counters["songs"] = static_cast<double>(mine.size());
    state.counters["trusted"] = trusted;
    state.counters["tempo_02"] = tempo02;
    state.counters["aubio_tempo_02"] = peerTempo02[0];
    state.counters["grid_median_worst_ms"] = worstAbs(medians);
    state.counters["grid_p90_worst_ms"] = worstAbs(p90s);
    state.counters["ratio"] = bestPeer > 0 ? static_cast<double>(tempo02) / bestPeer : 0.0;
}
BENCHMARK(BM_RealRecordings)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
