// SPDX-License-Identifier: GPL-3.0-or-later
// The Songs screen over 10 000 synthetic songs with tempo, headless at
// 1280x800 points at scale 1 (and 2048x1536 pixels at scale 2).
// - Opening: from making the screen in the window to its first frame, and
//   to the first frame with rows, beside the index's own query for the same
//   songs in the same run (the ratio is the screen's cost over the data),
//   and the screen's data source loading alone.
// - Scrolling: a wheel notch per frame, each frame from the wheel event to
//   the end of the composed frame, also as multiples of one cairo_paint of a
//   flat frame-sized image (the floor, measured in the same run).
#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>
#include <vector>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "bench/FrameFloor.h"
#include "bench/WheelScrolling.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

constexpr int kSongs = 10000;

// One library of the songs for the whole program.
Ref<MusicLibrary> songs() {
    static TempFolder folder;
    static Ref<MusicLibrary> library = [] {
        std::vector<test::FixtureSong> list;
        for (int i = 0; i < kSongs; ++i)
            list.push_back(
                {"Song " + std::to_string(i), "Artist " + std::to_string(i % 97), 60.0 + i % 300, Value(80 + i % 90)});
        return test::libraryWithSongs(folder.path(), list);
    }();
    return library;
}

struct Stage {
    test::TestHome home{"library-screens-bench",
                        {registerUiClasses, registerListClasses, registerThemeClasses, registerLibraryScreenClasses}};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;

    explicit Stage(benchmark::State& state) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        const double scale = double(state.range(0));
        setScreenScale(scale);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        window = make<Window>(Size{state.range(1) / scale, state.range(2) / scale}, scale,
                              std::make_unique<HeadlessBackend>());
    }
    ~Stage() {
        window->setRootViewController(nullptr);
        FrameClock::setMain(nullptr);
    }
    // Runs what the worker posted until the data source has its songs.
    static void waitLoaded(PVMediaDataSource& source) {
        while (source.state() != PVMediaDataSource::StateLoaded) {
            if (RunLoop::main().runOnce() == 0) std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
};

void SongsOpening(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    std::vector<double> firstFrame, withRows, query, dataSource;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        auto screen = make<PVMediaSongsViewController>(library);
        stage.window->setRootViewController(screen);
        stage.window->renderFrame(stage.clock->now());
        firstFrame.push_back(bench::millisecondsSince(start));
        Stage::waitLoaded(screen->dataSource());
        stage.window->renderFrame(stage.clock->now());
        withRows.push_back(bench::millisecondsSince(start));
        rows = screen->tableView()->visibleIndexPaths().size();
        stage.window->setRootViewController(nullptr);

        const auto queried = bench::Clock::now();
        benchmark::DoNotOptimize(library->items());
        query.push_back(bench::millisecondsSince(queried));

        // The screen's data source alone: the songs in their sections, without a view.
        const auto loading = bench::Clock::now();
        auto source = make<PVMediaQueryDataSource>(MediaGrouping::Title, std::vector<MediaPredicate>{}, library);
        source->load();
        Stage::waitLoaded(*source);
        dataSource.push_back(bench::millisecondsSince(loading));
    }
    if (rows == 0) state.SkipWithError("no rows were shown: no real work was timed");
    const double rowsMedian = bench::percentile(withRows, 0.5), queryMedian = bench::percentile(query, 0.5);
    state.counters["first_frame_ms"] = bench::percentile(firstFrame, 0.5);
    state.counters["rows_frame_ms"] = rowsMedian;
    state.counters["index_query_ms"] = queryMedian;
    state.counters["data_source_ms"] = bench::percentile(dataSource, 0.5);
    state.counters["rows_x_query"] = rowsMedian / queryMedian;
    state.counters["rows_shown"] = double(rows);
}
BENCHMARK(SongsOpening)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void SongsScrolling(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    auto screen = make<PVMediaSongsViewController>(library);
    stage.window->setRootViewController(screen);
    Stage::waitLoaded(screen->dataSource());
    stage.window->renderFrame(stage.clock->now());
    TableView& table = *screen->tableView();
    const Point inside = table.convertPoint({200, 200}, nullptr);
    bench::timeWheelScrolling(state, *stage.window, *stage.clock, table, inside);
}
BENCHMARK(SongsScrolling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
