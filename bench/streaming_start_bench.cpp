// SPDX-License-Identifier: GPL-3.0-or-later
// A streamed song's start on the whole engine rendered offline: from the
// deck's load to the first rendered frame that is not silent, over a
// loopback HTTPS stream-delivery server, against the same Ogg file loaded
// from disk in the same run. Each repetition streams a track id not played
// before, so nothing of an earlier repetition is reused. Also the resident
// memory a streamed deck adds, and its growth over ten more streamed songs
// played in turn on the same deck, beside ten more loads of the local file.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Streaming/QOSPSession.h"
#include "bench/BenchEngine.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/net/HttpClient.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/Processes.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/streaming/StreamDeliveryRoutes.h"

using namespace mixlo;
using namespace mixlo::test;

namespace {

constexpr double kSongSeconds = 180.0;
constexpr std::uint32_t kSlice = 128;
constexpr int kTrackIds = 200;

struct Rig {
    std::string ogg;
    LoopbackServer server;
    Ref<QOSPSession> session;
    Ref<MXTAudioController> controller;
    std::unique_ptr<OfflineRenderer> renderer;
    int nextId = 0;
    double lastLoad = 0;  // seconds from the load call to the deck's loaded report, of the last start

    Rig() {
        const auto& home = bench::sharedEngineHome();
        const std::string wav = (home.dir() / "song.wav").string();
        ogg = (home.dir() / "song.ogg").string();
        writeAudioFile(wav, {}, framesFromSeconds(kSongSeconds), [](std::int64_t i, float* frame) {
            frame[0] = frame[1] = static_cast<float>(0.5 * std::sin(2 * M_PI * 1000.0 * i / kSessionSampleRate));
        });
        commandOutput("ffmpeg -v error -y -i '" + wav + "' -c:a libvorbis -q:a 4 '" + ogg + "'");
        std::ifstream in(ogg, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        auto tracks = std::make_shared<std::map<std::string, StreamedTrackFixture>>();
        for (int i = 0; i < kTrackIds; ++i)
            (*tracks)["s" + std::to_string(i)] = {"Song", "Artist", bytes.str(), 1,
                                                  static_cast<long long>(kSongSeconds * 1000)};
        serveStreamDelivery(server, tracks);
        session = make<QOSPSession>(StreamDelivery{server.base(), TestCertificates::forProgram().trusted.caFile},
                                    std::make_shared<HttpClient>());
        QOSPSession::setSharedSession(session);
        session->attemptLoginWithUserName("u1", "stream-token");
        RunLoop::main().runUntil([&] { return session->isLoaded(); }, 30);
        controller = make<MXTAudioController>(nullptr, make<StubAudioDevice>(4));
        controller->awakeFromNib();
        controller->stopGraph();
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), 4, kSlice);
        renderer->prepare();
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(0.0f);
    }

    Url nextStreamed() { return Url{"spotify:track:s" + std::to_string(nextId++ % kTrackIds)}; }

    // Seconds from the load call to the first audible rendered frame; negative on failure.
    double start(const Url& url) {
        Turntable& deck = *MXModel::sharedMXModel().turntable1();
        deck.setIsPlaying(false);
        const auto begin = std::chrono::steady_clock::now();
        deck.song()->setLoadingSuccess(false);
        deck.song()->setURL(Value(url));
        if (!RunLoop::main().runUntil([&] { return deck.song()->loadingSuccess(); }, 30)) return -1;
        lastLoad = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        deck.setIsPlaying(true);
        for (int slices = 0; slices < 20000; ++slices) {
            RunLoop::main().runOnce();
            const auto out = renderer->renderToMemory(kSlice);
            for (float v : out[0])
                if (std::fabs(v) > 0.01f)
                    return std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        }
        return -1;
    }
    void play(double seconds) {
        for (int i = 0; i < static_cast<int>(seconds * kSessionSampleRate / kSlice); ++i) {
            RunLoop::main().runOnce();
            renderer->renderToMemory(kSlice);
        }
    }
};

Rig& rig() {
    static Rig* r = new Rig;
    return *r;
}

void BM_StreamStartAgainstLocalFile(benchmark::State& state) {
    Rig& r = rig();
    double streamed = 0, local = 0, loads = 0;
    for (auto _ : state) {
        const double mine = r.start(r.nextStreamed());
        loads += r.lastLoad;
        const double peer = r.start(Url::fileURL(r.ogg));
        if (mine < 0 || peer < 0) {
            state.SkipWithError("a song never sounded");
            return;
        }
        state.SetIterationTime(mine);
        streamed += mine;
        local += peer;
    }
    MXModel::sharedMXModel().turntable1()->setIsPlaying(false);
    state.counters["ms"] = 1000 * streamed / static_cast<double>(state.iterations());
    state.counters["loaded_ms"] = 1000 * loads / static_cast<double>(state.iterations());
    state.counters["local_ms"] = 1000 * local / static_cast<double>(state.iterations());
    state.counters["ratio"] = streamed / local;  // aim: 2 at most
}
BENCHMARK(BM_StreamStartAgainstLocalFile)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_StreamedDeckMemory(benchmark::State& state) {
    Rig& r = rig();
    // The stream server runs in this process: its log of requests is not the
    // deck's memory.
    r.server.keepRecords(false);
    for (auto _ : state) {
        // The deck with a local song playing is the baseline a streamed one replaces.
        r.start(Url::fileURL(r.ogg));
        r.play(2.0);
        const auto empty = ProcessMemory::read();
        if (r.start(r.nextStreamed()) < 0) {
            state.SkipWithError("a song never sounded");
            return;
        }
        r.play(2.0);
        const auto first = ProcessMemory::read();
        for (int i = 0; i < 10; ++i) {
            if (r.start(r.nextStreamed()) < 0) {
                state.SkipWithError("a song never sounded");
                return;
            }
            r.play(1.0);
        }
        const auto tenMore = ProcessMemory::read();
        // The peer: ten more loads of the local file, what any song's load leaves.
        for (int i = 0; i < 10; ++i) {
            r.start(Url::fileURL(r.ogg));
            r.play(1.0);
        }
        const auto tenLocal = ProcessMemory::read();
        if (!empty || !first || !tenMore || !tenLocal) {
            state.SkipWithError("the process's memory could not be read");
            return;
        }
        state.counters["deck_kib"] = double(first->residentKiB - empty->residentKiB);        // aim: < 2048
        state.counters["ten_more_kib"] = double(tenMore->residentKiB - first->residentKiB);  // aim: < 1024
        state.counters["ten_local_kib"] = double(tenLocal->residentKiB - tenMore->residentKiB);
    }
    MXModel::sharedMXModel().turntable1()->setIsPlaying(false);
}
BENCHMARK(BM_StreamedDeckMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
