// SPDX-License-Identifier: GPL-3.0-or-later
// The library's shell over 10 000 synthetic songs (1 000 artists of ten,
// 2 000 albums, 20 genres), full screen, headless at 1280x800 points at
// scale 1 (and 2048x1536 pixels at scale 2), on the manual clock.
// - Tab switch: from an item button's touch-down to the presented frame of
//   the new tab, between tabs already shown once with their lists loaded,
//   in wall and processor time; first visits (the tab's view loading and its
//   first frame) apart, each with a fresh library.
//   Frame figures also as multiples of one cairo_paint of a flat
//   frame-sized image in the same run (the floor).
// - Search from the shell: a keystroke to its presented frame while the
//   results for "e" show, as Artists' substitute (the tablet's panel) and
//   in the popover under the bar (full screen); the pause never ends on the
//   way, so no search runs; with the index's own three contains queries of
//   "e" in the same run.
// - Morph: every frame of the change between the 320 x 568 panel and full
//   screen and back, as the application runs it (the old form's fade, the
//   0.4-s frame animation with the new form's picture, the screens shown
//   again and the queue button's fade), each step's work in its frame.
// - Source cross-fade: every frame of the 0.5-s fade between the music
//   folder and the History source, both shown once before.
// - Opening Artists over its 1 000 artists: from the tab's touch to the
//   first frame whose run log holds the first artist and one of its songs
//   in the detail, split into the main thread's hand-over of what the
//   workers loaded and the frames drawn meanwhile (the longest reported);
//   the master list's data source loading alone (once nothing else loads),
//   against the same grouping through bare SQLite on the same index file
//   (statement prepared once), in wall and processor time.
// - Frames while scrolling, a wheel notch a frame: the Artists detail (in
//   the panel, where it is pushed and taller than its screen) and the
//   drawer's queue of 10 000 songs; and every frame of the drawer sliding
//   in and out, which must report its slide-out finished.
// - Memory: the resident set's growth over 3600 frames (60 s at 60 Hz) of
//   switching tabs, one switch every 30 frames after a warm-up.
#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <set>
#include <thread>
#include <vector>

#include "Classes/LibraryScreens/LibraryScreenClasses.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaSearchViewController.h"
#include "Classes/LibraryScreens/SongArtworkLoader.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"
#include "bench/FrameFloor.h"
#include "bench/WheelScrolling.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/PopoverController.h"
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

TempFolder& songsFolder() {
    static TempFolder folder;
    return folder;
}

Ref<MusicLibrary> songs() {
    static Ref<MusicLibrary> library = [] {
        const TempFolder& folder = songsFolder();
        std::vector<test::FixtureSong> list;
        // An "e" in every album, in one artist in five and in one title in three.
        for (int i = 0; i < kSongs; ++i)
            list.push_back({"Song " + std::to_string(i) + (i % 3 == 0 ? " Live" : ""),
                            (i / 10 % 5 == 0 ? "Ensemble " : "Artist ") + std::to_string(i / 10),
                            60.0 + i % 300,
                            Value(80 + i % 90),
                            {},
                            "Record " + std::to_string(i / 5),
                            "Genre " + std::to_string(i % 20)});
        return test::libraryWithSongs(folder.path(), list);
    }();
    return library;
}

// One home for the whole program: the defaults are written there at exit.
test::TestHome& home() {
    static test::TestHome shared{
        "library-shell-bench",
        {registerUiClasses, registerListClasses, registerThemeClasses, registerLibraryScreenClasses}};
    return shared;
}

struct Stage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;
    Ref<PVMediaLibraryViewController> library;
    Ref<PopoverController> popover;

    explicit Stage(benchmark::State& state, std::int64_t displayMode = 1) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        home();
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenIsPhone(false);
        const double scale = double(state.range(0));
        setScreenScale(scale);
        MusicLibrary::setDefaultLibrary(songs());
        UserDefaults::standard().setObject(Value(displayMode), kPVMediaLibraryDisplayMode);
        UserDefaults::standard().setObject(Value(true), kPVMediaLibraryHasUserSeenSourceSwitcher);
        PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
        window = make<Window>(Size{state.range(1) / scale, state.range(2) / scale}, scale,
                              std::make_unique<HeadlessBackend>());
    }
    ~Stage() {
        if (popover) popover->dismissPopoverAnimated(false);
        window->setRootViewController(nullptr);
        library = nullptr;
        MusicLibrary::setDefaultLibrary(nullptr);
        FrameClock::setMain(nullptr);
    }
    // Full screen fills the window; the panel is a 320 x 568 popover in it, as on a tablet.
    void openLibrary(bool panel = false, Ref<Object> queue = nullptr) {
        if (popover) popover->dismissPopoverAnimated(false);
        window->setRootViewController(nullptr);
        library = make<PVMediaLibraryViewController>();
        if (queue) library->setQueueDataSource(std::move(queue));
        library->sourceViewController().setLibrary(library.get());
        if (panel) {
            window->setRootViewController(make<ViewController>());
            library->setPreferredContentSize({320, 568});
            popover = make<PopoverController>(library);
            popover->presentFromRect({40, 20, 40, 30}, window->rootViewController()->view(), PopoverArrowAny, false);
        } else {
            window->setRootViewController(library);
        }
        frame();
    }
    PVMediaTabBar& bar() { return *library->sourceViewController().tabController().tabBar(); }
    void frame() {
        clock->advance(1.0 / 60);
        RunLoop::main().runOnce();
        window->renderFrame(clock->now());
    }
    // Lets the cross-fade end and whatever the tab loads on the worker arrive.
    void settle() {
        for (int i = 0; i < 30; ++i) {
            frame();
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }
    // Runs the run loop until no list or artwork load is left; false after 60 s.
    bool settleLoads() {
        const auto start = bench::Clock::now();
        while (bench::millisecondsSince(start) < 60000) {
            const bool idle = PVMediaDataSource::queue().operationCount() == 0 &&
                              SongArtworkLoader::queue().operationCount() == 0;
            if (RunLoop::main().runOnce() > 0) continue;
            if (idle) return true;
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
        return false;
    }
    // Touch-down and up on the tab's button, then the frame that presents it;
    // its processor time (all threads) is left in lastSwitchCpuMs.
    double switchTo(std::size_t tab) {
        PVMediaTabBarItemButton& button = *bar().itemButtons()[tab];
        const Point at = button.convertPoint({button.bounds().midX(), button.bounds().midY()}, nullptr);
        clock->advance(1.0 / 60);
        const double cpuStart = bench::processCpuMs();
        const auto start = bench::Clock::now();
        window->dispatchTouch(1, TouchPhase::Began, at);
        window->dispatchTouch(1, TouchPhase::Ended, at);
        window->renderFrame(clock->now());
        const double wall = bench::millisecondsSince(start);
        lastSwitchCpuMs = bench::processCpuMs() - cpuStart;
        return wall;
    }
    double lastSwitchCpuMs = 0;
};

void ShellTabSwitch(benchmark::State& state) {
    Stage stage(state);
    stage.openLibrary();
    const std::size_t tabs = stage.bar().itemButtons().size();
    if (tabs < 2) {
        state.SkipWithError("fewer than two tabs");
        return;
    }
    // Every tab shown once with its lists loaded: a list that arrives while
    // its tab is away draws its rows on the next visit, a first visit's cost.
    for (int pass = 0; pass < 2; ++pass) {
        for (std::size_t t = 0; t < tabs; ++t) {
            stage.switchTo(t);
            stage.settle();
        }
        if (!stage.settleLoads()) {
            state.SkipWithError("the lists did not load within 60 s");
            return;
        }
    }
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes;
    std::size_t next = 0, reached = 0;
    PVMediaTabBarController& controller = stage.library->sourceViewController().tabController();
    for (auto _ : state) {
        next = (next + 1) % tabs;
        times.push_back(stage.switchTo(next));
        cpuTimes.push_back(stage.lastSwitchCpuMs);
        reached += controller.selectedIndex() == next;
        state.PauseTiming();
        stage.settle();
        state.ResumeTiming();
    }
    if (reached != times.size()) state.SkipWithError("a touch did not switch the tab: no real work was timed");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
    state.counters["tabs"] = double(tabs);
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellTabSwitch)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Each tab's first visit in a fresh library: its view loads with the touch.
void ShellTabFirstVisit(benchmark::State& state) {
    Stage stage(state);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        stage.openLibrary();
        const std::size_t tabs = stage.bar().itemButtons().size();
        state.ResumeTiming();
        for (std::size_t t = 0; t < tabs; ++t) {
            if (t == stage.library->sourceViewController().tabController().selectedIndex()) continue;
            times.push_back(stage.switchTo(t));
            state.PauseTiming();
            stage.settle();
            state.ResumeTiming();
        }
    }
    if (times.empty()) state.SkipWithError("no tab was visited");
    bench::reportFrameTimes(state, times, floorMs);
}
BENCHMARK(ShellTabFirstVisit)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(5)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Runs the run loop until the search delivered every section; false after 60 s.
bool awaitResults(const PVMediaSearchRunner& search) {
    const auto start = bench::Clock::now();
    while (bench::millisecondsSince(start) < 60000) {
        const bool idle = PVMediaSearchRunner::queue().operationCount() == 0;
        if (RunLoop::main().runOnce() > 0) continue;
        if (idle && search.sections() && !search.isSearching()) return true;
        std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
    return false;
}

double searchQueriesMs(MusicLibrary& library, const std::string& text) {
    const auto start = bench::Clock::now();
    for (const char* key : {"title", "artist", "albumTitle"})
        benchmark::DoNotOptimize(MusicQuery({MediaPredicate::contains(key, text)}).items(&library));
    return bench::millisecondsSince(start);
}

// range(3): 0 the results stand in for Artists, 1 they hang in the popover.
void ShellSearchTyping(benchmark::State& state) {
    const bool popover = state.range(3) == 1;
    Stage stage(state, popover ? 1 : 0);
    stage.openLibrary(!popover);
    PViTunesSourceViewController& source = stage.library->sourceViewController();
    PVMediaCollectionsViewController& artists = source.artistsViewController();
    source.tabController().setSelectedViewController(artists.navigationController());
    stage.settle();
    PVMediaSearchDisplayViewController& display = *source.searchController();
    SearchBar& bar = artists.searchBar();
    if (popover) {
        const Point middle = bar.convertPoint({100, SearchBar::kHeight / 2}, nullptr);
        stage.window->dispatchTouch(1, TouchPhase::Began, middle);
        stage.window->dispatchTouch(1, TouchPhase::Ended, middle);
    } else {
        artists.search();
    }
    stage.settle();
    auto* results = dynamic_cast<PVMediaSearchViewController*>(display.searchViewController());
    if (!results) {
        state.SkipWithError("no results screen");
        return;
    }
    PVMediaSearchRunner& search = results->searchRunner();
    stage.window->dispatchTextInput("e");
    RunLoop::main().advance(PVMediaSearchRunner::kTypingPause + 0.1);
    if (!awaitResults(search)) {
        state.SkipWithError("no results for \"e\" within 60 s");
        return;
    }
    stage.settle();
    const bool placed = popover ? display.isShownInPopover()
                                : source.tabController().visibleViewController() == &display;
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    std::string expected = "e";
    bool typed = true;
    int key = 0;
    for (auto _ : state) {
        if (++key % 10 == 0) {
            state.PauseTiming();
            bar.setText("e");  // untold: the results for "e" stay
            expected = "e";
            state.ResumeTiming();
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
    const bool stillShown = search.sections() && !search.sections()->empty();
    std::size_t sections = stillShown ? search.sections()->size() : 0, rows = 0;
    for (std::size_t i = 0; i < sections; ++i) rows += (*search.sections())[i].items.size();
    if (!placed || !typed || !stillShown)
        state.SkipWithError("the results were not placed, a key was not typed, or the results went away");
    bench::reportFrameTimes(state, times, floorMs);
    state.counters["sections"] = double(sections);
    state.counters["results"] = double(rows);
    state.counters["index_queries_ms"] = searchQueriesMs(*songs(), "e");
    state.counters["aim_p99_ms"] = 10;
}
BENCHMARK(ShellSearchTyping)
    ->Args({1, 1280, 800, 0})
    ->Args({1, 1280, 800, 1})
    ->ArgNames({"scale", "px_w", "px_h", "popover"})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Times one frame: the work `before` does (a transition step) and the frame drawn after it.
template <class Work>
double timedFrame(Stage& stage, Work&& before) {
    stage.clock->advance(1.0 / 60);
    const auto start = bench::Clock::now();
    before();
    RunLoop::main().runOnce();
    stage.window->renderFrame(stage.clock->now());
    return bench::millisecondsSince(start);
}

void ShellMorphFrames(benchmark::State& state) {
    Stage stage(state, 0);
    auto root = make<ViewController>();
    stage.window->setRootViewController(root);
    stage.library = make<PVMediaLibraryViewController>();
    stage.library->sourceViewController().setLibrary(stage.library.get());
    PVMediaLibraryViewController& library = *stage.library;
    root->addChildViewController(stage.library);
    const Rect panel{40, 60, 320, 568}, full = root->view()->bounds();
    library.view()->setFrame(panel);
    root->view()->addSubview(Ref<View>(library.view()));
    library.didMoveToParentViewController(root.get());
    stage.settle();
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    int arrived = 0, morphs = 0;
    for (auto _ : state) {
        const Rect to = library.displayMode() == 1 ? panel : full;
        times.push_back(timedFrame(stage, [&] {
            library.toggleDisplayMode();
            library.willBeginDisplayModeTransition();
        }));
        times.push_back(timedFrame(stage, [&] {
            View::animate(0.4, 0, ViewAnimationCurveEaseInOut, [&] { library.view()->setFrame(to); });
            library.willAnimateDisplayModeTransition();
        }));
        for (int i = 0; i < 23; ++i) times.push_back(timedFrame(stage, [] {}));
        auto* cover = dynamic_cast<ImageView*>(library.animationView2().get());
        arrived += library.view()->frame() == to && cover && cover->image();
        times.push_back(timedFrame(stage, [&] { library.didFinishDisplayModeTransition(); }));
        for (int i = 0; i < 42; ++i) times.push_back(timedFrame(stage, [] {}));
        if (Ref<View> done = library.animationView2()) done->removeFromSuperview();
        library.setAnimationView2(nullptr);
        ++morphs;
    }
    if (arrived != morphs) state.SkipWithError("a morph did not reach its frame with the new form's picture");
    bench::reportFrameTimes(state, times, floorMs);
    state.counters["frames"] = double(times.size());
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellMorphFrames)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void ShellSourceCrossFadeFrames(benchmark::State& state) {
    Stage stage(state);
    stage.openLibrary();
    PVMediaLibraryViewController& library = *stage.library;
    if (!library.viewControllerForSource(PVMediaSourceTagHistory)) {
        state.SkipWithError("no second source to fade to");
        return;
    }
    // Both sources shown once, so the fade draws loaded screens.
    for (std::int64_t source : {PVMediaSourceTagHistory, PVMediaSourceTagiTunes}) {
        library.setCurrentSource(source, false, false);
        stage.settle();
    }
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    int switched = 0, fades = 0;
    for (auto _ : state) {
        const std::int64_t to = library.currentSource() == PVMediaSourceTagiTunes ? PVMediaSourceTagHistory
                                                                                  : PVMediaSourceTagiTunes;
        times.push_back(timedFrame(stage, [&] { library.setCurrentSource(to, true, false); }));
        for (int i = 0; i < 31; ++i) times.push_back(timedFrame(stage, [] {}));
        switched += library.currentSourceViewController() == library.viewControllerForSource(to);
        ++fades;
    }
    if (switched != fades) state.SkipWithError("a source did not come in: no real work was timed");
    bench::reportFrameTimes(state, times, floorMs);
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellSourceCrossFadeFrames)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Opening Artists

// The artist grouping as the index walks it, through bare SQLite on the
// same file: the statement prepared once, stepped and reset per run.
class BareArtistGrouping {
public:
    explicit BareArtistGrouping(const std::string& indexFile) {
        if (sqlite3_open_v2(indexFile.c_str(), &db_, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) return;
        sqlite3_prepare_v2(db_, "SELECT artist_id, artist FROM items ORDER BY artist_fold, artist_id, artist", -1,
                           &groups_, nullptr);
        sqlite3_prepare_v2(db_, "SELECT title FROM items WHERE artist_id = ?", -1, &titles_, nullptr);
    }
    ~BareArtistGrouping() {
        sqlite3_finalize(groups_);
        sqlite3_finalize(titles_);
        sqlite3_close(db_);
    }
    bool ok() const { return groups_ && titles_; }
    // The artists with their song counts; the first one's ID and name.
    std::size_t run(std::int64_t* firstID = nullptr, std::string* firstName = nullptr) {
        std::size_t artists = 0;
        std::int64_t last = 0;
        std::vector<std::pair<std::int64_t, std::size_t>> counts;
        while (sqlite3_step(groups_) == SQLITE_ROW) {
            const std::int64_t id = sqlite3_column_int64(groups_, 0);
            if (artists == 0 || id != last) {
                ++artists;
                counts.emplace_back(id, 0);
                if (artists == 1 && firstName)
                    *firstName = reinterpret_cast<const char*>(sqlite3_column_text(groups_, 1));
            }
            ++counts.back().second;
            last = id;
        }
        sqlite3_reset(groups_);
        if (firstID && !counts.empty()) *firstID = counts.front().first;
        benchmark::DoNotOptimize(counts.data());
        return artists;
    }
    std::set<std::string> titlesOf(std::int64_t artist) {
        std::set<std::string> titles;
        sqlite3_bind_int64(titles_, 1, artist);
        while (sqlite3_step(titles_) == SQLITE_ROW)
            titles.insert(reinterpret_cast<const char*>(sqlite3_column_text(titles_, 0)));
        sqlite3_reset(titles_);
        return titles;
    }

private:
    sqlite3* db_ = nullptr;
    sqlite3_stmt* groups_ = nullptr;
    sqlite3_stmt* titles_ = nullptr;
};

bool drawsArtistAndSong(Window& window, const std::string& artist, const std::set<std::string>& titles) {
    bool master = false, detail = false;
    for (const TextRun& run : window.textRuns()) {
        master |= run.text == artist;
        detail |= titles.count(run.text) > 0;
    }
    return master && detail;
}

void ShellArtistsOpening(benchmark::State& state) {
    Ref<MusicLibrary> library = songs();
    BareArtistGrouping bare(songsFolder().path() + "/MediaIndex.sqlite");
    std::int64_t firstArtist = 0;
    std::string firstName;
    if (!library || !bare.ok() || bare.run(&firstArtist, &firstName) == 0) {
        state.SkipWithError("no library of songs or no index file");
        return;
    }
    const std::set<std::string> firstTitles = bare.titlesOf(firstArtist);
    Stage stage(state);
    stage.window->setCollectsTextRuns(true);
    std::vector<double> opened, handovers, frames, longestFrames, loads, bareLoads, loadsCpu, bareLoadsCpu;
    std::size_t artists = 0;
    int shown = 0;
    for (auto _ : state) {
        state.PauseTiming();
        stage.openLibrary();
        stage.settle();
        PViTunesSourceViewController& source = stage.library->sourceViewController();
        const auto& tabs = source.tabController().viewControllers();
        const auto artistsTab = std::find_if(tabs.begin(), tabs.end(), [&](const Ref<ViewController>& c) {
            return c.get() == source.artistsViewController().navigationController();
        });
        state.ResumeTiming();
        if (artistsTab == tabs.end()) break;
        const auto start = bench::Clock::now();
        double handover = 0, longest = stage.switchTo(std::size_t(artistsTab - tabs.begin()));
        frames.push_back(longest);
        bool drawn = drawsArtistAndSong(*stage.window, firstName, firstTitles);
        while (!drawn && bench::millisecondsSince(start) < 60000) {
            const auto handing = bench::Clock::now();
            const int ran = RunLoop::main().runOnce();
            if (ran > 0) handover += bench::millisecondsSince(handing);
            stage.clock->advance(1.0 / 60);
            const auto framing = bench::Clock::now();
            stage.window->renderFrame(stage.clock->now());
            const double frame = bench::millisecondsSince(framing);
            frames.push_back(frame);
            longest = std::max(longest, frame);
            drawn = drawsArtistAndSong(*stage.window, firstName, firstTitles);
            if (!drawn && ran == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        opened.push_back(bench::millisecondsSince(start));
        handovers.push_back(handover);
        longestFrames.push_back(longest);
        shown += drawn;

        state.PauseTiming();
        // The master list's data source alone, and the same grouping through bare SQLite.
        // Nothing else loading: the lists the opening started are done first.
        PVMediaDataSource::queue().waitUntilAllOperationsAreFinished();
        while (RunLoop::main().runOnce() > 0) {
        }
        const double loadingCpu = bench::processCpuMs();
        const auto loading = bench::Clock::now();
        auto master = make<PVMediaQueryDataSource>(MediaGrouping::Artist, std::vector<MediaPredicate>{}, library);
        master->load();
        while (master->state() != PVMediaDataSource::StateLoaded)
            if (RunLoop::main().runOnce() == 0) std::this_thread::sleep_for(std::chrono::microseconds(50));
        loads.push_back(bench::millisecondsSince(loading));
        loadsCpu.push_back(bench::processCpuMs() - loadingCpu);
        const double queryingCpu = bench::processCpuMs();
        const auto querying = bench::Clock::now();
        artists = bare.run();
        bareLoads.push_back(bench::millisecondsSince(querying));
        bareLoadsCpu.push_back(bench::processCpuMs() - queryingCpu);
        state.ResumeTiming();
    }
    if (shown == 0 || shown != int(opened.size()))
        state.SkipWithError("Artists never drew its first artist with its songs: no real work was timed");
    const double load = bench::percentile(loads, 0.5), bareLoad = bench::percentile(bareLoads, 0.5);
    state.counters["to_first_artist_ms"] = bench::percentile(opened, 0.5);
    state.counters["handover_ms"] = bench::percentile(handovers, 0.5);
    state.counters["frames_p50_ms"] = bench::percentile(frames, 0.5);
    state.counters["longest_frame_ms"] = bench::percentile(longestFrames, 1.0);
    state.counters["data_source_ms"] = load;
    state.counters["bare_sqlite_ms"] = bareLoad;
    state.counters["load_x_bare"] = load / bareLoad;
    // In processor time: the work of both, without the waits for the low-priority worker on a busy machine.
    const double loadCpu = bench::percentile(loadsCpu, 0.5), bareLoadCpu = bench::percentile(bareLoadsCpu, 0.5);
    state.counters["data_source_cpu_ms"] = loadCpu;
    state.counters["bare_sqlite_cpu_ms"] = bareLoadCpu;
    state.counters["load_x_bare_cpu"] = loadCpu / bareLoadCpu;
    state.counters["artists"] = double(artists);
    state.counters["aim_x_bare"] = 1.5;
    state.counters["aim_frame_ms"] = 8;
}
BENCHMARK(ShellArtistsOpening)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(10)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- Scrolling

// Lets whatever the workers load arrive, a frame at a time, until `ready` (at most 60 s).
template <class Ready>
bool settleUntil(Stage& stage, Ready&& ready) {
    const auto start = bench::Clock::now();
    while (!ready()) {
        if (bench::millisecondsSince(start) > 60000) return false;
        stage.frame();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    stage.settle();
    return true;
}

Point middleOf(View& view) { return view.convertPoint({view.bounds().midX(), view.bounds().midY()}, nullptr); }

// In the panel the detail of the first artist is pushed over the master list.
void ShellArtistsDetailScrolling(benchmark::State& state) {
    Stage stage(state, 0);
    stage.openLibrary(true);
    PViTunesSourceViewController& source = stage.library->sourceViewController();
    PVMediaCollectionsViewController& artists = source.artistsViewController();
    source.tabController().setSelectedViewController(artists.navigationController());
    if (!settleUntil(stage, [&] { return artists.dataSource().state() == PVMediaDataSource::StateLoaded; })) {
        state.SkipWithError("the artists never loaded");
        return;
    }
    TableView& master = *artists.tableView();
    master.selectRow({0, 0}, false, TableViewScrollPosition::None);
    master.delegate()->didSelectRow(master, {0, 0});
    PVMediaSongsViewController& detail = artists.itemsViewController();
    if (!settleUntil(stage, [&] {
            return detail.isViewLoaded() && detail.view()->window() && !detail.dataSource().items().empty();
        })) {
        state.SkipWithError("the detail never showed its songs");
        return;
    }
    TableView& table = *detail.tableView();
    bench::timeWheelScrolling(state, *stage.window, *stage.clock, table, middleOf(table));
    state.counters["detail_entries"] = double(detail.dataSource().items().size());
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellArtistsDetailScrolling)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A queued song as the application's queue holds it: title, artist and the media object.
class QueuedSong : public Object {
    MIXLO_OBJECT(QueuedSong)
public:
    Ref<MusicItem> song;
};
MIXLO_DEFINE_CLASS(QueuedSong, Object) {
    builder.property("title", [](QueuedSong& q) { return Value(q.song->title()); })
        .property("artist", [](QueuedSong& q) { return Value(q.song->artist()); })
        .property("mediaObject", [](QueuedSong& q) { return Value(Ref<Object>(q.song)); });
}

class BenchQueue : public Object, public PVMediaQueueDataSource {
    MIXLO_OBJECT(BenchQueue)
public:
    std::vector<Ref<Object>> list;
    void addTrackList(const std::vector<Ref<Object>>&) override {}
    void removeTrackList(const std::vector<Ref<Object>>&) override {}
    bool containsMediaObject(const Object*) const override { return false; }
    std::vector<Ref<Object>> queuedTracks() override { return list; }
    void removeObjectFromTracksAtIndex(std::size_t) override {}
    void moveTrackAtIndex(std::size_t, std::size_t) override {}
    void clear() override {}
};
MIXLO_DEFINE_CLASS(BenchQueue, Object) {}

Ref<BenchQueue> queueOfEverySong() {
    auto queue = make<BenchQueue>();
    for (const Ref<MusicItem>& item : songs()->items()) {
        auto queued = make<QueuedSong>();
        queued->song = item;
        queue->list.push_back(queued);
    }
    return queue;
}

// Full screen in landscape the queue is the drawer's: opened, its 10 000 rows scrolled.
void ShellQueueScrolling(benchmark::State& state) {
    Stage stage(state);
    Ref<BenchQueue> queue = queueOfEverySong();
    stage.openLibrary(false, queue);
    PViTunesSourceViewController& source = stage.library->sourceViewController();
    source.toggleQueue();
    stage.settle();
    TableView& table = source.queueViewController().tableView();
    if (!source.isQueueShown() || table.numberOfRows(0) != int(queue->list.size())) {
        state.SkipWithError("the drawer did not show the whole queue");
        return;
    }
    bench::timeWheelScrolling(state, *stage.window, *stage.clock, table, middleOf(table));
    state.counters["queued"] = double(queue->list.size());
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellQueueScrolling)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Every frame of the drawer sliding in (0.25 s) and out (0.3 s) by the queue button's action.
void ShellDrawerSlideFrames(benchmark::State& state) {
    Stage stage(state);
    stage.openLibrary(false, queueOfEverySong());
    PViTunesSourceViewController& source = stage.library->sourceViewController();
    stage.settle();
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    int opened = 0, closed = 0, slides = 0;
    for (auto _ : state) {
        times.push_back(timedFrame(stage, [&] { source.toggleQueue(); }));
        for (int i = 0; i < 17; ++i) times.push_back(timedFrame(stage, [] {}));
        opened += source.isQueueShown() && source.queueNavController()->parentViewController() == &source;
        times.push_back(timedFrame(stage, [&] { source.toggleQueue(); }));
        for (int i = 0; i < 20; ++i) times.push_back(timedFrame(stage, [] {}));
        // The slide-out reports its end: the queue leaves the drawer.
        closed += source.queueNavController()->parentViewController() != &source;
        ++slides;
    }
    if (opened != slides || closed != slides)
        state.SkipWithError("the drawer did not open, or its slide-out never reported its end");
    bench::reportFrameTimes(state, times, floorMs);
    state.counters["aim_p99_ms"] = 8;
}
BENCHMARK(ShellDrawerSlideFrames)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(20)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

double residentMegabytes() {
    const auto memory = ProcessMemory::read();
    return memory ? static_cast<double>(memory->residentKiB) / 1024 : 0;
}

void ShellTabSwitchMemory(benchmark::State& state) {
    Stage stage(state);
    stage.openLibrary();
    const std::size_t tabs = stage.bar().itemButtons().size();
    std::size_t next = 0;
    auto minute = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            if (i % 30 == 0) stage.switchTo(next = (next + 1) % tabs);
            stage.frame();
        }
    };
    for (auto _ : state) {
        minute(600);  // every tab loaded, caches warm
        const double before = residentMegabytes();
        minute(3600);
        const double after = residentMegabytes();
        state.counters["rss_MB"] = after;
        state.counters["rss_growth_MB"] = after - before;
        state.counters["budget_MB"] = 1;
        state.counters["switches"] = 3600.0 / 30;
    }
}
BENCHMARK(ShellTabSwitchMemory)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
