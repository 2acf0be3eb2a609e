// SPDX-License-Identifier: GPL-3.0-or-later
// Paging a user's 230 playlists from a loopback HTTPS server: the first page,
// then the remaining four five at a time, against curl fetching the same
// five pages with --parallel --parallel-max 5 (same CA; started at once
// rather than waiting to share a connection), timed by curl's own clocks, in
// the same run; and, with every page delayed by 50 ms, against the floor of two
// delays (the first page, then the rest in parallel).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/WallClock.h"
#include "tests/support/streaming/LoopbackServer.h"

using namespace mixlo;
using namespace mixlo::test;
using json = nlohmann::json;

namespace {

constexpr int kPlaylists = 230;
constexpr int kLimit = 50;

struct Service {
    LoopbackServer api;
    std::atomic<int> delayMs{0};
    Ref<QOCSpotifySessionManager> manager;
    Ref<QOCSpotifyUser> user;

    Service() {
        api.route("GET", "/v1/users/u1/playlists", [this](const RecordedRequest& r) {
            if (delayMs) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs.load()));
            auto at = r.query.find("offset");
            const int offset = at == r.query.end() ? 0 : std::atoi(at->second.c_str());
            json items = json::array();
            for (int i = offset; i < std::min(kPlaylists, offset + kLimit); ++i)
                items.push_back({{"type", "playlist"},
                                 {"id", "p" + std::to_string(i)},
                                 {"uri", "spotify:playlist:p" + std::to_string(i)},
                                 {"name", "Playlist " + std::to_string(i)}});
            const std::string base = api.base() + "/v1/users/u1/playlists?limit=50&offset=";
            return CannedReply(
                200,
                json{{"items", items},
                     {"offset", offset},
                     {"limit", kLimit},
                     {"total", kPlaylists},
                     {"href", base + std::to_string(offset)},
                     {"next", offset + kLimit < kPlaylists ? json(base + std::to_string(offset + kLimit)) : json()}}
                    .dump());
        });
        StreamingConfiguration configuration;
        configuration.webApi = configuration.accounts = configuration.tokenService = configuration.streamDelivery =
            api.base();
        configuration.webPlayer = "https://open.example";
        configuration.caFile = TestCertificates::forProgram().trusted.caFile;
        configuration.signingKey = "bench";
        QOCSpotifySessionManager::Setup setup;
        setup.configuration = configuration;
        manager = make<QOCSpotifySessionManager>(std::move(setup));
        auto session = QOCSpotifySession::fromTokenReply(
            {{"access_token", "a"}, {"token_type", "Bearer"}, {"refresh_token", "r"}, {"expires_in", 1e6}},
            WallClock::now());
        user = QOCSpotifyUser::fromJSON({{"id", "u1"}, {"uri", "spotify:user:u1"}});
        session->setUser(user);
        manager->setSession(session);
    }

    // Seconds to have all 230 playlists in the list; negative when they did not all arrive.
    double loadAll() {
        const auto start = std::chrono::steady_clock::now();
        auto listing = user->playlists(*manager);
        bool done = false;
        listing.allPages.always([&] { done = true; });
        RunLoop::main().runUntil([&] { return done; }, 30);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return listing.list->items().size() == kPlaylists ? seconds : -1;
    }

    // Seconds curl takes for the same five pages, five at a time, by its own
    // clocks: the longest transfer, all started at once. Its process start
    // and exit are left out. Each of its connections serves one request, so
    // it closes them rather than leaving the server's threads holding them.
    double curlPeer() const {
        std::string command =
            "curl -sf --no-progress-meter --parallel --parallel-immediate --parallel-max 5 --cacert '" +
            TestCertificates::forProgram().trusted.caFile + "' -H 'Authorization: Bearer a' -H 'Connection: close'" +
            " -w '%{time_total}\\n'";
        for (int offset = 0; offset < kPlaylists; offset += kLimit)
            command += " '" + api.base() + "/v1/users/u1/playlists?limit=50&offset=" + std::to_string(offset) +
                       "' -o /dev/null";
        FILE* out = ::popen(command.c_str(), "r");
        if (!out) return -1;
        double longest = 0, seconds = 0;
        int transfers = 0;
        while (std::fscanf(out, "%lf", &seconds) == 1) {
            longest = std::max(longest, seconds);
            ++transfers;
        }
        return ::pclose(out) == 0 && transfers == kPlaylists / kLimit + 1 ? longest : -1;
    }
};

Service& service() {
    static Service* s = new Service;
    return *s;
}

void BM_PlaylistsAgainstCurl(benchmark::State& state) {
    Service& s = service();
    s.delayMs = 0;
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const double mine = s.loadAll();
        const double theirs = s.curlPeer();
        if (mine < 0 || theirs < 0) {
            state.SkipWithError("a load did not bring every playlist");
            return;
        }
        state.SetIterationTime(mine);
        ours += mine;
        peer += theirs;
    }
    state.counters["ms"] = 1000 * ours / static_cast<double>(state.iterations());
    state.counters["curl_ms"] = 1000 * peer / static_cast<double>(state.iterations());
    state.counters["ratio"] = ours / peer;
}
BENCHMARK(BM_PlaylistsAgainstCurl)->Iterations(20)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PlaylistsWithDelayedPages(benchmark::State& state) {
    Service& s = service();
    s.delayMs = 50;
    double ours = 0;
    for (auto _ : state) {
        const double mine = s.loadAll();
        if (mine < 0) {
            state.SkipWithError("a load did not bring every playlist");
            return;
        }
        state.SetIterationTime(mine);
        ours += mine;
    }
    s.delayMs = 0;
    const double ms = 1000 * ours / static_cast<double>(state.iterations());
    state.counters["ms"] = ms;
    state.counters["over_two_delays_ms"] = ms - 100;  // aim: under 20
}
BENCHMARK(BM_PlaylistsWithDelayedPages)->Iterations(10)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
