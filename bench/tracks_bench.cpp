// SPDX-License-Identifier: GPL-3.0-or-later
// The track layer's hot paths:
//  - load to playable: from the song loader's call to the first rendered
//    frame that is not silent, for five-minute files of each kind, beside
//    ffmpeg decoding the first second of the same file (process start
//    included), as a ratio;
//  - the track list of 10 000 entries: insertion at the front, a move from
//    the front to the end, and a removal, each beside copying a track, which
//    every insertion does once.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <map>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/Loading/QOSongLoader.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/QOAbstractTrackList.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

using Clock = std::chrono::steady_clock;

struct Engine {
    test::EngineTestHome home;
    Ref<MXTAudioController> controller;
    std::unique_ptr<OfflineRenderer> renderer;
    Engine() {
        setMainThreadToCurrent();
        controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
        controller->awakeFromNib();
        controller->stopGraph();
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), 4, 128);
        renderer->prepare();
        UserDefaults::standard().setObject(Value(true), "MXAutoPlay");
        UserDefaults::standard().setObject(Value(false), "MXLockActiveTable");
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.5f);
    }
};

Engine& engine() {
    static Engine e;
    return e;
}

// Five minutes of a 1 kHz tone in the container the extension names (Ogg at 48 kHz).
const std::string& fixture(const std::string& extension) {
    static std::map<std::string, std::string> made;
    auto found = made.find(extension);
    if (found != made.end()) return found->second;
    std::string path = TempFolder::forProgram() / ("tone." + extension);
    const int rate = extension == "ogg" ? 48000 : static_cast<int>(kSessionSampleRate);
    const std::string command = "ffmpeg -v error -y -f lavfi -i sine=frequency=1000:duration=300:sample_rate=" +
                                std::to_string(rate) + " -ac 2 '" + path + "'";
    if (std::system(command.c_str()) != 0) path.clear();
    return made.emplace(extension, path).first->second;
}

double peerSeconds(const std::string& path) {
    const auto start = Clock::now();
    const std::string command = "ffmpeg -v quiet -i '" + path + "' -t 1 -f null -";
    if (std::system(command.c_str()) != 0) return -1;
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void BM_LoadToPlayable(benchmark::State& state, const std::string& extension) {
    const std::string& path = fixture(extension);
    if (path.empty()) {
        state.SkipWithError("ffmpeg could not make the fixture");
        return;
    }
    Engine& e = engine();
    Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(1);
    double ours = 0;
    std::int64_t slices = 0;
    for (auto _ : state) {
        state.PauseTiming();
        deck->setIsPlaying(false);
        deck->setSongTrack(Value());
        deck->setLoading(false);
        RunLoop::main().runOnce();
        state.ResumeTiming();
        const auto start = Clock::now();
        if (!QOSongLoader::loadMediaObject(Value(Url::fileURL(path)), deck.get(), false)) {
            state.SkipWithError("the loader refused the file");
            return;
        }
        bool sounding = false;
        const auto deadline = start + std::chrono::seconds(10);
        while (!sounding && Clock::now() < deadline) {
            RunLoop::main().runOnce();
            auto slice = e.renderer->renderToMemory(128);
            ++slices;
            for (float s : slice[0])
                if (std::fabs(s) > 1e-4f) sounding = true;
        }
        if (!sounding) {
            state.SkipWithError("no sound within 10 s");
            return;
        }
        ours += std::chrono::duration<double>(Clock::now() - start).count();
    }
    double peer = 0;
    for (int i = 0; i < 3; ++i) peer += peerSeconds(path) / 3;
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["ffmpeg_1s_ms"] = 1000.0 * peer;
    state.counters["ratio"] = peer > 0 ? (ours / n) / peer : 0.0;
    state.counters["slices"] = static_cast<double>(slices) / n;
}
BENCHMARK_CAPTURE(BM_LoadToPlayable, wav, std::string("wav"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_LoadToPlayable, flac, std::string("flac"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_LoadToPlayable, mp3, std::string("mp3"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_LoadToPlayable, m4a, std::string("m4a"))->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK_CAPTURE(BM_LoadToPlayable, ogg48k, std::string("ogg"))->Unit(benchmark::kMillisecond)->Iterations(10);

Ref<QOTrack> listTrack(int n) {
    MediaFileInfo info;
    info.duration = 180;
    return MXTFileTrack::trackWithURLAsset(make<FileAsset>(Url::fileURL("/music/" + std::to_string(n) + ".wav"), info));
}

Ref<QOAbstractTrackList> bigList() {
    auto list = make<QOAbstractTrackList>();
    QOAbstractTrackList::TrackArray tracks;
    for (int i = 0; i < 10000; ++i) tracks.push_back(listTrack(i));
    list->addTrackList(tracks);
    return list;
}

// Insert at the front and remove it again: the list stays at 10 000.
void BM_ListInsertAtFront(benchmark::State& state) {
    setMainThreadToCurrent();
    auto list = bigList();
    auto track = listTrack(-1);
    for (auto _ : state) {
        list->insertObject(track, 0);
        list->removeObjectFromTracksAtIndex(0);
    }
    state.counters["entries"] = static_cast<double>(list->count());
}
BENCHMARK(BM_ListInsertAtFront)->Unit(benchmark::kMicrosecond);

void BM_ListMoveFrontToEnd(benchmark::State& state) {
    setMainThreadToCurrent();
    auto list = bigList();
    for (auto _ : state) list->moveTrackAtIndex(0, list->count() - 1);
}
BENCHMARK(BM_ListMoveFrontToEnd)->Unit(benchmark::kMicrosecond);

// The peer: the one copy an insertion makes.
void BM_TrackCopy(benchmark::State& state) {
    auto track = listTrack(1);
    for (auto _ : state) benchmark::DoNotOptimize(track->copy());
}
BENCHMARK(BM_TrackCopy)->Unit(benchmark::kMicrosecond);

}  // namespace
