// SPDX-License-Identifier: GPL-3.0-or-later
// The store's chart of 200 music videos: our reading of the answer (content
// type, nesting limit, every entry's form, the items made) against
// nlohmann parsing the same bytes and nothing more, timed in the same
// iterations. "ratio" is ours over the parse alone. Each iteration checks
// that all 200 items came out with their names, so both timed real work.
#include <benchmark/benchmark.h>

#include <chrono>
#include <nlohmann/json.hpp>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Store/StoreReplies.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;
using Json = nlohmann::json;

constexpr int kEntries = 200;

// A chart as the store sends it: every entry with its id, names, category,
// content type, three images, two links and its price.
std::string chartBody() {
    Json entries = Json::array();
    for (int n = 1; n <= kEntries; ++n) {
        const std::string id = std::to_string(1000 + n), art = "https://store.example/art/" + id + "/";
        entries.push_back(
            {{"id", {{"label", "https://store.example/us/music-video/v/id" + id}, {"attributes", {{"im:id", id}}}}},
             {"im:name", {{"label", "Video " + std::to_string(n)}}},
             {"im:artist", {{"label", "Artist " + std::to_string(n % 17)}}},
             {"category", {{"attributes", {{"label", "Pop"}, {"im:id", "14"}}}}},
             {"im:contentType", {{"attributes", {{"label", "Music Video"}, {"term", "Music Video"}}}}},
             {"im:image", Json::array({{{"label", art + "55.png"}, {"attributes", {{"height", "55"}}}},
                                       {{"label", art + "60.png"}, {"attributes", {{"height", "60"}}}},
                                       {{"label", art + "170.png"}, {"attributes", {{"height", "170"}}}}})},
             {"link", Json::array({{{"attributes", {{"rel", "alternate"}, {"href", "https://store.example/v/" + id}}}},
                                   {{"attributes", {{"im:assetType", "preview"}, {"href", art + "p1.m4v"}}}},
                                   {{"attributes", {{"im:assetType", "preview"}, {"href", art + "p2.m4v"}}}}})},
             {"im:price", {{"label", "$1.99"}}}});
    }
    return Json{{"feed", {{"entry", entries}}}}.dump();
}

void BM_StoreChartOf200(benchmark::State& state) {
    const std::string body = chartBody();
    double ours = 0, peer = 0;
    for (auto _ : state) {
        const auto a = Clock::now();
        StoreReply reply = readStoreReply(StoreReplyKind::TopItems, "application/json", body, "bench");
        const auto b = Clock::now();
        Json parsed = Json::parse(body);
        const auto c = Clock::now();
        benchmark::DoNotOptimize(parsed);
        if (reply.error || reply.items.size() != kEntries || reply.items.back()->name != "Video 200") {
            state.SkipWithError("the chart was not read whole");
            return;
        }
        ours += std::chrono::duration<double>(b - a).count();
        peer += std::chrono::duration<double>(c - b).count();
        state.SetIterationTime(std::chrono::duration<double>(b - a).count());
    }
    const double n = static_cast<double>(state.iterations());
    state.counters["ours_us"] = ours / n * 1e6;
    state.counters["nlohmann_parse_us"] = peer / n * 1e6;
    state.counters["ratio"] = peer > 0 ? ours / peer : 0;
    state.SetBytesProcessed(static_cast<std::int64_t>(body.size()) * state.iterations());
}
BENCHMARK(BM_StoreChartOf200)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
