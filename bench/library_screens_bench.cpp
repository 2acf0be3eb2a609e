// SPDX-License-Identifier: GPL-3.0-or-later
// The Songs screen over 10 000 synthetic songs with tempo, headless at
// 1280x800 points at scale 1 (and 2048x1536 pixels at scale 2).
// - Opening: from making the screen in the window to its first frame, and
//   to the first frame with rows, beside the index's own query for the same
//   songs in the same run (the ratio is the screen's cost over the data),
//   and the screen's data source loading alone.
// - Scrolling the list and the grid of artwork tiles: a wheel notch per
//   frame, each frame from the wheel event to the end of the composed frame,
//   and a fling, each frame of the coast from the refresh to its composed
//   frame; also as multiples of one cairo_paint of a flat frame-sized image
//   (the floor, measured in the same run).
// - The artwork decode per new row, over songs whose files hold covers,
//   against the bare libraries decoding the same picture.
// - Search from the Songs tab as one types (the source's search display in
//   the tab's place), over results for "e" (titles, artists and albums
//   of thousands of songs): a keystroke to its composed frame; and the end
//   of the typing pause to the frame with all three sections, with the main
//   thread's hand-over of each section, against the index's own three
//   contains queries of the text in the same run.
// - Steady frames: cells made and operator new calls on wheel frames that
//   bring no row in (aim 0), beside those that do.
// - Sorted by tempo and by key (values from an application provider, sorted
//   on the worker): from making the screen to the frame with rows, against
//   the index's own query for the songs.
// - Theme switch: setTheme of the other library theme to its presented
//   frame, with the theme object's own build time, against the floor.
// - Memory: the resident set with the screen open, and its growth over
//   3600 frames (60 s at 60 Hz) of wheel scrolling.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <thread>
#include <vector>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaSearchViewController.h"
#include "Classes/LibraryScreens/PVMediaSongsViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "bench/AllocationCounters.h"
#include "bench/FlingScrolling.h"
#include "bench/FrameFloor.h"
#include "bench/WheelScrolling.h"
#include "platform/media/MusicItem.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/lists/TableViewCell.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/platform/media/MediaFixtures.h"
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
        // Every album, one artist in five and one title in three hold an "e": the search's three sections.
        for (int i = 0; i < kSongs; ++i)
            list.push_back({.title = "Song " + std::to_string(i) + (i % 3 == 0 ? " Live" : ""),
                            .artist = (i % 5 == 0 ? "Ensemble " : "Artist ") + std::to_string(i % 97),
                            .time = 60.0 + i % 300,
                            .bpm = Value(80 + i % 90),
                            .album = "Record " + std::to_string(i % 50)});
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

// A Songs screen with its rows shown, in the stage's window.
Ref<PVMediaSongsViewController> shownSongs(Stage& stage, const Ref<MusicLibrary>& library) {
    auto screen = make<PVMediaSongsViewController>(library);
    stage.window->setRootViewController(screen);
    Stage::waitLoaded(screen->dataSource());
    stage.window->renderFrame(stage.clock->now());
    return screen;
}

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

// The grid of artwork tiles (full screen at a regular width), a wheel notch per frame.
void SongsGridScrolling(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    UserDefaults::standard().setObject(Value(std::int64_t(1)), kPVMediaSongsContentLayoutKey);
    auto screen = make<PVMediaSongsViewController>(library);
    stage.window->setRootViewController(screen);
    Stage::waitLoaded(screen->dataSource());
    stage.window->renderFrame(stage.clock->now());
    CollectionView& grid = *screen->collectionView();
    if (grid.isHidden()) {
        state.SkipWithError("the songs show no grid at this width");
    } else {
        const Point inside = grid.convertPoint({200, 300}, nullptr);
        bench::timeWheelScrolling(state, *stage.window, *stage.clock, grid, inside);
    }
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);
}
BENCHMARK(SongsGridScrolling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Songs whose files all hold a cover: a few tagged FLAC files with an
// embedded 300x300 PNG, each song a hard link to one of them (the index
// keeps one record a path), so every row decodes its own file.
constexpr int kCoverFiles = 16;

Ref<MusicLibrary> songsWithCovers() {
    static TempFolder folder;
    static Ref<MusicLibrary> library = []() -> Ref<MusicLibrary> {
        std::vector<std::string> covers;
        for (int f = 0; f < kCoverFiles; ++f) {
            covers.push_back(folder.path() + "/covers/" + std::to_string(f) + ".flac");
            test::makeMediaFile(covers.back(), 1, {.title = "Cover " + std::to_string(f), .picture = true});
        }
        std::filesystem::create_directories(folder.path() + "/songs");
        Ref<Error> error;
        Ref<MusicLibrary> library = MusicLibrary::open(folder.path() + "/MediaIndex.sqlite", {}, &error);
        if (!library) return nullptr;
        for (int i = 0; i < kSongs; ++i) {
            MediaItemRecord record;
            record.persistentID = std::uint64_t(1 + i);
            record.name = std::to_string(i) + ".flac";
            record.path = folder.path() + "/songs/" + record.name;
            std::filesystem::create_hard_link(covers[std::size_t(i % kCoverFiles)], record.path);
            record.typeIdentifier = "org.xiph.flac";
            record.mediaType = 1;
            record.info.title = "Song " + std::to_string(i);
            record.info.artist = "Artist " + std::to_string(i % 97);
            record.info.duration = 60.0 + i % 300;
            record.info.hasArtwork = true;
            library->index().writeRecord(record);
        }
        return library->index().waitUntilIdle(60) ? library : nullptr;
    }();
    return library;
}

// The same picture read and scaled by the bare libraries: TagLib's picture
// list, cairo's PNG reader and one scaled paint into a `pixels` square.
void bareArtworkDecode(const std::string& path, int pixels) {
    TagLib::FLAC::File file(path.c_str(), false);
    const TagLib::List<TagLib::FLAC::Picture*> pictures = file.pictureList();
    if (pictures.isEmpty()) std::abort();
    struct Reader {
        const TagLib::ByteVector& bytes;
        unsigned offset = 0;
    } reader{pictures.front()->data()};
    cairo_surface_t* png = cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned length) {
            auto& r = *static_cast<Reader*>(closure);
            if (r.offset + length > r.bytes.size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r.bytes.data() + r.offset, length);
            r.offset += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader);
    cairo_surface_t* thumb = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, pixels, pixels);
    cairo_t* cr = cairo_create(thumb);
    cairo_scale(cr, double(pixels) / cairo_image_surface_get_width(png),
                double(pixels) / cairo_image_surface_get_height(png));
    cairo_set_source_surface(cr, png, 0, 0);
    cairo_paint(cr);
    cairo_destroy(cr);
    benchmark::DoNotOptimize(cairo_image_surface_get_data(thumb));
    cairo_surface_destroy(thumb);
    cairo_surface_destroy(png);
}

// Runs the artwork worker alone until it is idle, then what it posted.
double drainArtwork() {
    OperationQueue& worker = PVMediaItemTableViewCell::artworkQueue();
    const auto start = bench::Clock::now();
    worker.setSuspended(false);
    worker.waitUntilAllOperationsAreFinished();
    const double ms = bench::millisecondsSince(start);
    while (RunLoop::main().runOnce() > 0) {
    }
    return ms;
}

// The list of songs with covers, a wheel notch per frame: the artwork decode
// per new row. The worker is held while the frame is composed, then timed
// alone until it has decoded every new row's picture, and the time shared
// over the rows the frame brought in; against the bare libraries decoding
// the same picture at the same size in this run. Every row on screen must
// show its picture after the drain, or the decodes timed were not the rows'.
void SongsArtworkPerRow(benchmark::State& state) {
    Ref<MusicLibrary> library = songsWithCovers();
    if (!library) {
        state.SkipWithError("no library of songs with covers");
        return;
    }
    Stage stage(state);
    OperationQueue& worker = PVMediaItemTableViewCell::artworkQueue();
    auto screen = shownSongs(stage, library);
    drainArtwork();
    TableView& table = *screen->tableView();
    const Point inside = table.convertPoint({200, 200}, nullptr);
    const int pixels = int(std::lround(PVMediaItemTableViewCell::kArtworkSide * screenScale()));
    const std::string coverFile = library->items().front()->record().path;
    std::vector<IndexPath> shown = table.visibleIndexPaths();
    std::vector<double> perRow, bare;
    std::size_t newRows = 0, missing = 0;
    double direction = -1;
    for (auto _ : state) {
        stage.clock->advance(1.0 / 60);
        worker.setSuspended(true);
        const double before = table.contentOffset().y;
        stage.window->dispatchWheel(inside, 0, direction);
        stage.window->renderFrame(stage.clock->now());
        if (table.contentOffset().y == before) direction = -direction;  // at an end: turn back
        const std::vector<IndexPath> now = table.visibleIndexPaths();
        std::size_t added = 0;
        for (const IndexPath& path : now) added += std::find(shown.begin(), shown.end(), path) == shown.end();
        shown = now;
        const double ms = drainArtwork();
        if (added > 0) {
            perRow.push_back(ms / double(added));
            newRows += added;
        }
        for (const IndexPath& path : now) {
            auto* cell = dynamic_cast<PVMediaItemTableViewCell*>(table.cellForRow(path));
            if (cell && !cell->detailsView().artworkImage) ++missing;
        }
        const auto peer = bench::Clock::now();
        bareArtworkDecode(coverFile, pixels);
        bare.push_back(bench::millisecondsSince(peer));
    }
    worker.setSuspended(false);
    if (newRows < std::size_t(state.iterations()) / 4)
        state.SkipWithError("hardly any row came in: no decode was timed");
    if (missing > 0) state.SkipWithError("rows on screen without their picture after the worker was drained");
    const double median = bench::percentile(perRow, 0.5), bareMedian = bench::percentile(bare, 0.5);
    state.counters["decode_per_row_ms"] = median;
    state.counters["decode_per_row_p99_ms"] = bench::percentile(perRow, 0.99);
    state.counters["bare_decode_ms"] = bareMedian;
    state.counters["x_bare"] = median / bareMedian;
    state.counters["new_rows"] = double(newRows);
    state.counters["picture_px"] = pixels;
}
BENCHMARK(SongsArtworkPerRow)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The list and the grid flung and left to coast.
void SongsFling(benchmark::State& state, int layout) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    UserDefaults::standard().setObject(Value(std::int64_t(layout)), kPVMediaSongsContentLayoutKey);
    auto screen = shownSongs(stage, library);
    ScrollView* list = layout == 1 ? static_cast<ScrollView*>(screen->collectionView())
                                   : static_cast<ScrollView*>(screen->tableView());
    if (list->isHidden()) {
        state.SkipWithError("the songs show no grid at this width");
    } else {
        const Point inside = list->convertPoint({200, 450}, nullptr);
        bench::timeFlingScrolling(state, *stage.window, *list, inside);
    }
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaSongsContentLayoutKey);
}
BENCHMARK_CAPTURE(SongsFling, list, 0)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SongsFling, grid, 1)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

constexpr const char* kSearchKeys[] = {"title", "artist", "albumTitle"};

// The index's own three contains queries of `text`, one after another.
double searchQueriesMs(MusicLibrary& library, const std::string& text) {
    const auto start = bench::Clock::now();
    for (const char* key : kSearchKeys)
        benchmark::DoNotOptimize(MusicQuery({MediaPredicate::contains(key, text)}).items(&library));
    return bench::millisecondsSince(start);
}

// The Songs tab searching as the library runs it at a compact width (a
// phone's idiom): its search button puts the source's search display in the
// tab's place, with the Songs bar as the results' title holding the focus.
struct SongsSearch {
    Ref<PVMediaLibraryViewController> library;
    SearchBar* bar = nullptr;
    PVMediaSearchDisplayViewController* display = nullptr;
    PVMediaSearchRunner* runner = nullptr;
    ~SongsSearch() {
        setScreenIsPhone(false);
        MusicLibrary::setDefaultLibrary(nullptr);
    }
};

void searchingSongs(Stage& stage, const Ref<MusicLibrary>& library, SongsSearch& search) {
    setScreenIsPhone(true);
    MusicLibrary::setDefaultLibrary(library);
    UserDefaults::standard().setObject(Value(std::int64_t(0)), kPVMediaLibraryDisplayMode);
    search.library = make<PVMediaLibraryViewController>();
    PViTunesSourceViewController& source = search.library->sourceViewController();
    source.setLibrary(search.library.get());
    stage.window->setRootViewController(search.library);
    PVMediaSongsViewController& songs = source.songsViewController();
    source.tabController().setSelectedViewController(songs.navigationController());
    Stage::waitLoaded(songs.dataSource());
    stage.window->renderFrame(stage.clock->now());
    songs.search();
    for (int i = 0; i < 30; ++i) {
        stage.clock->advance(1.0 / 60);
        RunLoop::main().runOnce();
        stage.window->renderFrame(stage.clock->now());
    }
    search.bar = songs.searchBar();
    search.display = source.searchController();
    auto* results = dynamic_cast<PVMediaSearchViewController*>(search.display->searchViewController());
    if (results && source.tabController().visibleViewController() == search.display)
        search.runner = &results->searchRunner();
}

// Runs what the search's worker posts until its last query has ended and
// every section it found is in (at most 60 s of real time); the time each
// hand-over took goes to `handovers`.
bool awaitAllSections(const PVMediaSearchRunner& search, std::vector<double>* handovers = nullptr) {
    const auto start = bench::Clock::now();
    while (bench::millisecondsSince(start) < 60000) {
        const bool idle = PVMediaSearchRunner::queue().operationCount() == 0;
        const auto handing = bench::Clock::now();
        if (RunLoop::main().runOnce() > 0) {
            if (handovers) handovers->push_back(bench::millisecondsSince(handing));
            continue;
        }
        if (idle && search.sections() && !search.isSearching()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

bool showsSections(const PVMediaSearchRunner& search) { return search.sections() && !search.sections()->empty(); }

// From the end of the typing pause (the run loop's clock reaching it) to
// the composed frame with every section found; each pass types "e" into a
// cleared bar, untimed, and runs the clock to just before the pause ends.
void SongsSearchResults(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    SongsSearch shell;
    searchingSongs(stage, library, shell);
    if (!shell.runner) {
        state.SkipWithError("the search display did not take the Songs tab's place");
        return;
    }
    SearchBar& bar = *shell.bar;
    PVMediaSearchRunner& search = *shell.runner;
    std::vector<double> times, handovers, queries;
    bool complete = true;
    std::size_t rows = 0, sections = 0;
    for (auto _ : state) {
        // Cleared as the bar's clear button does: the text and the results.
        shell.display->setSearchText("");
        search.searchTextDidChange("");
        stage.window->dispatchTextInput("e");
        RunLoop::main().advance(PVMediaSearchRunner::kTypingPause - 0.01);
        if (search.sections()) complete = false;  // the pause ended early: not what is timed
        const auto start = bench::Clock::now();
        RunLoop::main().advance(0.02);
        if (!awaitAllSections(search, &handovers)) {
            state.SkipWithError(("no results for \"" + bar.text() + "\" within 60 s").c_str());
            break;
        }
        stage.window->renderFrame(stage.clock->now());
        times.push_back(bench::millisecondsSince(start));
        rows = 0;
        for (const auto& section : *search.sections()) rows += section.items.size();
        sections = search.sections()->size();
        queries.push_back(searchQueriesMs(*library, "e"));
    }
    bar.setText("");
    if (times.empty()) return;  // skipped above
    if (!complete || rows == 0) state.SkipWithError("the search did not wait for its pause or found nothing");
    // The songs hold "e" in titles, artists and albums: fewer sections timed less than the whole search.
    if (sections != std::size(kSearchKeys)) state.SkipWithError("the search did not bring back all three sections");
    const double median = bench::percentile(times, 0.5), queryMedian = bench::percentile(queries, 0.5);
    state.counters["pause_to_sections_ms"] = median;
    state.counters["pause_to_sections_p99_ms"] = bench::percentile(times, 0.99);
    state.counters["index_queries_ms"] = queryMedian;
    state.counters["aim_ms"] = 1.5 * queryMedian + 1000.0 / 60;
    state.counters["handover_p50_ms"] = bench::percentile(handovers, 0.5);
    state.counters["handover_max_ms"] = bench::percentile(handovers, 1.0);
    state.counters["results"] = double(rows);
    state.counters["sections"] = double(sections);
}
BENCHMARK(SongsSearchResults)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A keystroke to its composed frame while the results for "e" show: the
// pause never ends (the clock moves 0.1 s a key), so no search runs on the
// way; every tenth key the text goes back to "e", untimed.
void SongsSearchTyping(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    SongsSearch shell;
    searchingSongs(stage, library, shell);
    if (!shell.runner) {
        state.SkipWithError("the search display did not take the Songs tab's place");
        return;
    }
    SearchBar& bar = *shell.bar;
    PVMediaSearchRunner& search = *shell.runner;
    stage.window->dispatchTextInput("e");
    RunLoop::main().advance(PVMediaSearchRunner::kTypingPause + 0.1);
    if (!awaitAllSections(search)) {
        state.SkipWithError(("no results for \"" + bar.text() + "\" within 60 s").c_str());
        return;
    }
    stage.window->renderFrame(stage.clock->now());
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    std::string expected = "e";
    bool typed = true;
    int key = 0;
    for (auto _ : state) {
        if (++key % 10 == 0) {
            bar.setText("e");  // untold: the results for "e" stay
            expected = "e";
        }
        const std::string letter(1, char('a' + key % 26));
        expected += letter;
        stage.clock->advance(0.1);
        const auto start = bench::Clock::now();
        stage.window->dispatchTextInput(letter);
        stage.window->renderFrame(stage.clock->now());
        times.push_back(bench::millisecondsSince(start));
        typed = typed && bar.text() == expected;
    }
    const bool stillShown = showsSections(search);
    bar.setText("");
    if (!typed || !stillShown) state.SkipWithError("a key was not typed or the results for \"e\" went away");
    bench::reportFrameTimes(state, times, floorMs);
    state.counters["index_queries_ms"] = searchQueriesMs(*library, "e");
}
BENCHMARK(SongsSearchTyping)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(500)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The application's answers for the bench: a tempo and a key for every song
// from its index ID, one song in 25 without a key.
class BenchProvider : public PVMediaObjectExtendedInfoDataSource {
public:
    Value bpmForMediaObject(Object& object) override {
        auto* item = dynamic_cast<MusicItem*>(&object);
        return item ? Value(70.0 + double(item->persistentID() * 7919 % 1000) / 10) : Value();
    }
    Value keyForMediaObject(Object& object) override {
        auto* item = dynamic_cast<MusicItem*>(&object);
        if (!item || item->persistentID() % 25 == 0) return Value();
        return Value(std::int32_t(item->persistentID() * 31 % 24));
    }
    bool isKeySupported() const override { return true; }
};

// From making the Songs screen sorted by `option` to its first frame with
// rows, against the index's own query for the songs.
void SongsSorted(benchmark::State& state, PVMediaItemsSortOption option) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(make<BenchProvider>());
    UserDefaults::standard().setObject(Value(std::int64_t(option)), kPVMediaItemsSortOption);
    UserDefaults::standard().setObject(Value(true), kPVMediaItemsSortDirection);
    std::vector<double> withRows, query;
    std::size_t rows = 0;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        auto screen = make<PVMediaSongsViewController>(library);
        stage.window->setRootViewController(screen);
        stage.window->renderFrame(stage.clock->now());
        Stage::waitLoaded(screen->dataSource());
        stage.window->renderFrame(stage.clock->now());
        withRows.push_back(bench::millisecondsSince(start));
        rows = screen->tableView()->visibleIndexPaths().size();
        stage.window->setRootViewController(nullptr);

        const auto queried = bench::Clock::now();
        benchmark::DoNotOptimize(library->items());
        query.push_back(bench::millisecondsSince(queried));
    }
    UserDefaults::standard().setObject(Value(std::int64_t(PVMediaItemsSortOptionReset)), kPVMediaItemsSortOption);
    PVMediaObjectExtendedInfoDataSource::setSharedDataSource(nullptr);
    if (rows == 0) state.SkipWithError("no rows were shown: no real work was timed");
    const double rowsMedian = bench::percentile(withRows, 0.5), queryMedian = bench::percentile(query, 0.5);
    state.counters["rows_frame_ms"] = rowsMedian;
    state.counters["rows_frame_p99_ms"] = bench::percentile(withRows, 0.99);
    state.counters["index_query_ms"] = queryMedian;
    state.counters["rows_x_query"] = rowsMedian / queryMedian;
    state.counters["rows_shown"] = double(rows);
}
BENCHMARK_CAPTURE(SongsSorted, bpm, PVMediaItemsSortOptionBPM)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(SongsSorted, key, PVMediaItemsSortOptionKey)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Wheel frames after a warm-up: on those that bring no row in (the shown
// rows a subset of the last frame's), the cells made and operator new calls.
void SongsSteadyFrames(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    auto screen = shownSongs(stage, library);
    TableView& table = *screen->tableView();
    const Point inside = table.convertPoint({200, 200}, nullptr);
    double direction = -1;
    auto frame = [&] {
        stage.clock->advance(1.0 / 60);
        // A third of a notch: several frames between rows entering.
        if (!stage.window->dispatchWheel(inside, 0, direction / 3)) {
            direction = -direction;
            stage.window->dispatchWheel(inside, 0, direction / 3);
        }
        stage.window->renderFrame(stage.clock->now());
    };
    for (int i = 0; i < 120; ++i) frame();
    long long steadyFrames = 0, steadyNews = 0, enteringFrames = 0, enteringNews = 0;
    std::uint64_t steadyCells = 0;
    for (auto _ : state) {
        auto shown = table.visibleIndexPaths();
        std::sort(shown.begin(), shown.end());
        const long long news = bench::newCallsSoFar();
        const std::uint64_t cells = TableViewCell::instancesMade();
        frame();
        const long long frameNews = bench::newCallsSoFar() - news;
        auto now = table.visibleIndexPaths();
        std::sort(now.begin(), now.end());
        if (std::includes(shown.begin(), shown.end(), now.begin(), now.end())) {
            ++steadyFrames;
            steadyNews += frameNews;
            steadyCells += TableViewCell::instancesMade() - cells;
        } else {
            ++enteringFrames;
            enteringNews += frameNews;
        }
    }
    if (steadyFrames == 0 || enteringFrames == 0) state.SkipWithError("no mix of steady and entering frames");
    state.counters["steady_frames"] = double(steadyFrames);
    state.counters["new_on_steady_frames"] = double(steadyNews);
    state.counters["cells_made_on_steady_frames"] = double(steadyCells);
    state.counters["new_per_entering_frame"] = enteringFrames ? double(enteringNews) / double(enteringFrames) : 0;
}
BENCHMARK(SongsSteadyFrames)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(2000)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// setTheme of the other library theme to the presented frame; the theme
// object's build is timed apart.
void SongsThemeSwitch(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    auto screen = shownSongs(stage, library);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes, builds;
    bool dark = false;
    std::size_t restyledRows = 0;
    for (auto _ : state) {
        dark = !dark;
        const auto building = bench::Clock::now();
        Ref<PVTTheme> theme = dark ? Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7DarkTheme>())
                                   : Ref<PVTTheme>(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        builds.push_back(bench::millisecondsSince(building));
        stage.clock->advance(1.0 / 60);
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        PVMediaLibraryThemeManager::sharedManager().setTheme(theme);
        stage.window->renderFrame(stage.clock->now());
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        restyledRows = screen->tableView()->visibleIndexPaths().size();
    }
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    if (restyledRows == 0) state.SkipWithError("no rows were restyled");
    bench::reportFrameTimes(state, times, floorMs);
    // On a loaded machine a frame's wall time holds time the program was not running.
    bench::reportCpuTimes(state, cpuTimes);
    state.counters["rows_shown"] = double(restyledRows);
    state.counters["theme_build_ms"] = bench::percentile(builds, 0.5);
}
BENCHMARK(SongsThemeSwitch)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    const auto memory = ProcessMemory::read();
    return memory ? static_cast<double>(memory->residentKiB) / 1024 : 0;
}

// The resident set with the screen open on the songs, and its growth over
// 3600 wheel frames (a minute at 60 Hz) after a second's warm-up.
void SongsScrollingMemory(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    if (!library) {
        state.SkipWithError("no library of songs");
        return;
    }
    Stage stage(state);
    auto screen = shownSongs(stage, library);
    TableView& table = *screen->tableView();
    const Point inside = table.convertPoint({200, 200}, nullptr);
    double direction = -1;
    int moved = 0;
    auto frame = [&] {
        stage.clock->advance(1.0 / 60);
        const double before = table.contentOffset().y;
        if (!stage.window->dispatchWheel(inside, 0, direction)) {
            direction = -direction;
            stage.window->dispatchWheel(inside, 0, direction);
        }
        stage.window->renderFrame(stage.clock->now());
        moved += table.contentOffset().y != before;
    };
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) frame();
        const double before = residentMegabytes();
        for (int i = 0; i < 3600; ++i) frame();
        const double after = residentMegabytes();
        state.counters["rss_MB"] = after;
        state.counters["rss_growth_MB"] = after - before;
        state.counters["budget_MB"] = 1;
    }
    if (moved < 1800) state.SkipWithError("the list hardly scrolled: no real work was timed");
}
BENCHMARK(SongsScrollingMemory)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
