// SPDX-License-Identifier: GPL-3.0-or-later
// The history's screens, headless at 1280x800 points at scale 1 (and
// 2048x1536 pixels at scale 2):
// - opening the history source over 500 saved sets on disk, from a fresh
//   history (its "Index.plist" not read yet) to the first frame that draws
//   a set's name, against libplist alone reading the same index and its
//   500 names in the same run;
// - that list of 500 sets flung, frame by frame, against the floor of one
//   cairo_paint of a flat frame-sized image;
// - a set of 1 000 tracks shown as a grid, flung the same way.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "Classes/LibraryScreens/PVTHistorySessionViewController.h"
#include "Classes/LibraryScreens/PVTHistoryViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistoryController.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "bench/LibraryScreensStage.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "tests/Classes/LibraryScreens/FakeLibraryController.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;

constexpr int kSets = 500;
constexpr int kSessionTracks = 1000;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

std::string setName(int i) { return "DJ Set " + std::to_string(i); }

// 500 saved sets of one track each and their index, written once.
void writeSets() {
    static const bool written = [] {
        HistorySetsFolder::createFolder();
        std::vector<std::string> names;
        for (int i = 0; i < kSets; ++i) {
            names.push_back(setName(i));
            PropertyList::writeFile(Value(Array{}), *HistorySetsFolder::pathForName(names.back()),
                                    PropertyList::Format::XML);
        }
        return HistorySetsFolder::writeIndex(names);
    }();
    (void)written;
}

// What any reader of the index must do: read the file, parse it, take the names.
std::size_t bareIndexNames(const std::string& path) {
    Data bytes;
    if (!readWholeFile(path, bytes)) return 0;
    plist_t root = nullptr;
    plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
    std::vector<std::string> names;
    if (root && plist_get_node_type(root) == PLIST_ARRAY) {
        for (std::uint32_t i = 0; i < plist_array_get_size(root); ++i) {
            char* text = nullptr;
            plist_get_string_val(plist_array_get_item(root, i), &text);
            if (text) names.emplace_back(text);
            free(text);
        }
    }
    plist_free(root);
    return names.size();
}

bool drawsText(const Window& window, const std::string& text) {
    return std::any_of(window.textRuns().begin(), window.textRuns().end(),
                       [&](const TextRun& run) { return run.text == text; });
}

void HistorySourceOpen(benchmark::State& state) {
    bench::LibraryScreensStage stage(state);
    writeSets();
    stage.window->setCollectsTextRuns(true);
    auto model = make<MXModel>();
    test::FakeLibraryController library;
    std::vector<double> opens, bare;
    int frames = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        auto history = make<QOHistoryController>(model.get());
        library.setHistoryDataSource(history);
        auto screen = make<PVTHistoryViewController>();
        screen->setLibrary(&library);
        stage.window->setRootViewController(make<NavigationController>(screen));
        // The newest saved set is the list's first row.
        int frame = 0;
        do {
            stage.frame();
        } while (++frame < 60 && !drawsText(*stage.window, setName(0)));
        const double ms = msSince(start);
        state.SetIterationTime(ms / 1000.0);
        if (!drawsText(*stage.window, setName(0)) || history->sessions().size() < kSets) {
            state.SkipWithError("no frame drew the sets");
            break;
        }
        opens.push_back(ms);
        frames += frame;
        const auto peer = Clock::now();
        const std::size_t names = bareIndexNames(HistorySetsFolder::indexPath());
        bare.push_back(msSince(peer));
        if (names != kSets) {
            state.SkipWithError("libplist did not read the 500 names");
            break;
        }
        // An empty frame, so the next open cannot pass on this one's rows.
        stage.window->setRootViewController(nullptr);
        stage.frame();
        if (drawsText(*stage.window, setName(0))) {
            state.SkipWithError("the closed list still draws");
            break;
        }
    }
    if (opens.empty()) return;
    const double open = bench::percentile(opens, 0.5), peer = bench::percentile(bare, 0.5);
    state.counters["open_median_ms"] = open;
    state.counters["open_p99_ms"] = bench::percentile(opens, 0.99);
    state.counters["libplist_index_ms"] = peer;
    state.counters["ratio_open_to_libplist"] = open / std::max(peer, 1e-9);
    state.counters["frames_to_rows"] = double(frames) / double(opens.size());
}
BENCHMARK(HistorySourceOpen)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(50)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

void HistorySourceFling(benchmark::State& state) {
    bench::LibraryScreensStage stage(state);
    writeSets();
    auto model = make<MXModel>();
    auto history = make<QOHistoryController>(model.get());
    test::FakeLibraryController library;
    library.setHistoryDataSource(history);
    auto screen = make<PVTHistoryViewController>();
    screen->setLibrary(&library);
    stage.window->setRootViewController(make<NavigationController>(screen));
    stage.settle();
    TableView& list = screen->tableView();
    state.counters["sets"] = double(history->sessions().size());
    if (history->sessions().size() < kSets)
        state.SkipWithError("the history did not read its 500 sets");
    else
        bench::timeFlingScrolling(state, *stage.window, list, list.convertPoint({100, 450}, nullptr));
}
BENCHMARK(HistorySourceFling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A set as the session screen reads it: a name and its played tracks.
class BenchSet : public Object, public PVMediaHistorySession {
    MIXLO_OBJECT(BenchSet)
public:
    std::vector<Ref<Object>> tracks;
    std::string name() const override { return "Friday Night"; }
    std::string fileName() const override { return "Friday Night"; }
    std::vector<Ref<Object>> historySessionTracks() override { return tracks; }
    void setName(const std::string&) override {}
    bool validateName(const std::string&) const override { return false; }
};
MIXLO_DEFINE_CLASS(BenchSet, Object) {}

void HistorySessionGridFling(benchmark::State& state) {
    bench::LibraryScreensStage stage(state);
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVHistoryContentLayoutKey);
    auto set = make<BenchSet>();
    for (int n = 0; n < kSessionTracks; ++n) {
        const std::string path = "/music/Artist " + std::to_string(n % 50) + "/Track " + std::to_string(n) + ".wav";
        set->tracks.push_back(
            QOTrackFactory::trackForMediaObject(Value(make<QUCFileSystemMediaObject>(Url::fileURL(path), nullptr))));
    }
    test::FakeLibraryController library;
    auto screen = make<PVTHistorySessionViewController>();
    screen->setLibrary(&library);
    screen->setSession(set);
    stage.window->setRootViewController(screen);
    stage.settle();
    ScrollView& grid = screen->collectionView();
    state.counters["tracks"] = double(screen->tracks().size());
    if (screen->contentLayout() != 1 || grid.isHidden() || screen->tracks().size() != kSessionTracks)
        state.SkipWithError("the set does not show its 1 000 tracks as a grid");
    else
        bench::timeFlingScrolling(state, *stage.window, grid, grid.convertPoint({400, 450}, nullptr));
    UserDefaults::standard().removeObject(kPVHistoryContentLayoutKey);
}
BENCHMARK(HistorySessionGridFling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
