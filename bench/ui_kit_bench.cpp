// SPDX-License-Identifier: GPL-3.0-or-later
// The UI kit's lists and text, headless, at 1280x800 points at scale 1 and
// 1024x768 points at scale 2 (2048x1536 pixels):
// - a 10 000-row sectioned table (subtitle cells, sticky headers, an index)
//   flung at 3000 pt/s and turned a wheel notch per frame: frame times, also
//   as multiples of the floor (one cairo_paint of a frame-sized image);
// - cell reuse once warm: views, layers and cells made, operator new calls
//   on frames that bring no row in, malloc calls per frame;
// - 1 000 rows of text laid out and drawn by labels against bare PangoCairo
//   doing the same with the same fonts and options;
// - resident memory over --scroll_seconds (default 60) of scrolling.
// Allocations are counted by replacing operator new and, in builds without
// a sanitizer (which brings its own allocator), glibc's malloc family.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <errno.h>
#include <malloc.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "bench/AllocationCounters.h"
#include "bench/FrameFloor.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/TableView.h"

using namespace mixlo;

namespace {

using bench::Clock;
using bench::millisecondsSince;
using bench::percentile;

double scrollSeconds = 60;  // --scroll_seconds

// ---- the table

// Row texts in Latin, accented and CJK scripts; every other title is long
// enough to be cut with "…" at 320 points.
std::string titleFor(int i) {
    static const char* const names[] = {
        "Midnight Drive",
        "Café de Flore — Été indien",
        "東京の夜に駆ける",
        "Hold On",
        "Über den Wolken, Señorita",
        "青春コンプレックス",
        "Lost in the Groove",
        "Ça plane pour moi",
        "밤양갱 (Night Version)",
    };
    std::string title = format("%@ %d", names[i % 9], i);
    if (i % 2) title += " (Extended Club Mix with the Long Intro and Outro)";
    return title;
}

std::string detailFor(int i) {
    static const char* const artists[] = {"The Night Shift", "Zoë & Åsa", "坂本 美雨", "DJ Kœnig", "Los Niños"};
    return format("%@ — Album %d · 124 BPM · 5:%02d", artists[i % 5], i / 10, i % 60);
}

// 100 sections of 100 rows with subtitle cells, an index "0"-"9".
struct Tracks final : TableViewDataSource, TableViewDelegate {
    static constexpr int kSections = 100, kRows = 100;
    std::vector<std::string> titles, details, headers, index;

    Tracks() {
        for (int i = 0; i < kSections * kRows; ++i) {
            titles.push_back(titleFor(i));
            details.push_back(detailFor(i));
        }
        for (int s = 0; s < kSections; ++s) headers.push_back(format("Section %d", s));
        for (int k = 0; k < 10; ++k) index.push_back(format("%d", k));
    }
    int numberOfSections(TableView&) override { return kSections; }
    int numberOfRows(TableView&, int) override { return kRows; }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath p) override {
        Ref<TableViewCell> cell = table.dequeueReusableCell("track");
        const auto i = static_cast<std::size_t>(p.section * kRows + p.row);
        cell->textLabel().setText(titles[i]);
        cell->detailTextLabel()->setText(details[i]);
        return cell;
    }
    std::string titleForHeader(TableView&, int s) override { return headers[static_cast<std::size_t>(s)]; }
    std::vector<std::string> sectionIndexTitles(TableView&) override { return index; }
    int sectionForSectionIndexTitle(TableView&, const std::string&, int i) override { return i * 10; }
};

// Presents nothing; counts the frames and the pixels they changed.
class CountingBackend final : public WindowBackend {
public:
    void present(cairo_surface_t*, const std::vector<Rect>& damage) override {
        ++presents;
        for (const Rect& r : damage) damagedPixels += r.size.width * r.size.height;
    }
    long long presents = 0;
    double damagedPixels = 0;
};

// The table filling a headless window, its frames paced by the window's
// frame clock on a manual run-loop clock.
struct TableScreen {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    CountingBackend* backend = nullptr;
    Ref<Window> window;
    Tracks tracks;
    Ref<TableView> table;

    TableScreen(Size pixels, double scale) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(nullptr);  // the window's clock paces the scroll view's motion
        setScreenScale(scale);
        auto counting = std::make_unique<CountingBackend>();
        backend = counting.get();
        window = make<Window>(Size{pixels.width / scale, pixels.height / scale}, scale, std::move(counting));
        table = make<TableView>(window->bounds());
        table->registerCell("track", [] { return make<TableViewCell>(TableViewCellStyle::Subtitle, "track"); });
        table->setDataSource(&tracks);
        table->setDelegate(&tracks);
        window->addSubview(table);
        frame();
    }
    ~TableScreen() {
        table->setDataSource(nullptr);
        table->setDelegate(nullptr);
        setScreenScale(1);
    }
    TableScreen(const TableScreen&) = delete;
    TableScreen& operator=(const TableScreen&) = delete;

    // Runs the clock to the next 60 Hz refresh (and a hair beyond), where
    // the window's frame clock runs the links and composes a frame.
    void frame() {
        const double now = clock->now();
        RunLoop::main().advance((std::round(now * 60) + 1) / 60 + 1e-9 - now);
    }
    double offset() const { return table->contentOffset().y; }
    double maxOffset() const { return table->contentSize().height - table->bounds().size.height; }
    Size points() const { return window->bounds().size; }
    // Rows and headers on screen, to tell the frames that bring one in.
    std::vector<IndexPath> shownRowsAndHeaders() const {
        std::vector<IndexPath> shown = table->visibleIndexPaths();
        if (shown.empty()) return shown;
        const int first = shown.front().section, last = shown.back().section;
        for (int s = std::max(0, first - 1); s <= std::min(Tracks::kSections - 1, last + 1); ++s)
            if (table->headerView(s)) shown.push_back({s, -1});
        std::sort(shown.begin(), shown.end());
        return shown;
    }
};

// How the table is moved: one input per frame, turning at the ends.
enum class Motion { Fling, WheelNotch, SlowWheel };

struct Scroller {
    Motion motion;
    int frame = 0;
    int stills = 0;        // frames whose input moves nothing (a finger going down)
    bool touched = false;  // whether the last frame had input (else a fling coasted)
    double direction = 1;  // +1 towards the end of the table

    // The input of the next frame.
    void input(TableScreen& screen) {
        const Size size = screen.points();
        touched = true;
        switch (motion) {
        case Motion::Fling: {
            // A finger moving 50 pt per frame for 0.1 s, lifted at 3000 pt/s;
            // then the table coasts for a second.
            constexpr int kCycle = 66, kMoves = 6;
            constexpr double kStep = 50;
            const int step = frame % kCycle;
            const double x = size.width / 2, from = direction > 0 ? size.height - 100 : 100;
            if (step == 0) {
                // Far enough from the end for a whole fling and its coast.
                if (screen.offset() > screen.maxOffset() - 20000) direction = -1;
                if (screen.offset() < 20000) direction = 1;
                screen.window->dispatchTouch(1, TouchPhase::Began, {x, direction > 0 ? size.height - 100 : 100});
                ++stills;
            } else if (step <= kMoves) {
                const Point p{x, from - direction * kStep * step};
                screen.window->dispatchTouch(1, TouchPhase::Moved, p);
                if (step == kMoves) screen.window->dispatchTouch(1, TouchPhase::Ended, p);
            } else {
                touched = false;
            }
            break;
        }
        case Motion::WheelNotch:
        case Motion::SlowWheel: {
            const double notches = motion == Motion::WheelNotch ? 1 : 0.1;
            const Point centre{size.width / 2, size.height / 2};
            if (!screen.window->dispatchWheel(centre, 0, -direction * notches)) {
                direction = -direction;  // at an end: back the other way
                screen.window->dispatchWheel(centre, 0, -direction * notches);
            }
            break;
        }
        }
        ++frame;
    }
};

const char* motionName(Motion m) {
    switch (m) {
    case Motion::Fling:
        return "fling_3000pt_s";
    case Motion::WheelNotch:
        return "wheel_notch_per_frame";
    case Motion::SlowWheel:
        return "wheel_tenth_notch_per_frame";
    }
    return "";
}

// The visible rows are really drawn: the last frame's text shows the title
// (or its cut start) of every row on screen.
bool rowsAreDrawn(TableScreen& screen) {
    screen.window->setCollectsTextRuns(true);
    screen.window->compositor().addDamage({0, 0, 1e6, 1e6});
    screen.window->renderFrame(screen.clock->now());
    bool all = true;
    for (IndexPath p : screen.table->visibleIndexPaths()) {
        const std::string& title = screen.tracks.titles[static_cast<std::size_t>(p.section * Tracks::kRows + p.row)];
        const std::string start = title.substr(0, title.find(' '));
        all = all && std::any_of(screen.window->textRuns().begin(), screen.window->textRuns().end(),
                                 [&](const TextRun& run) { return run.text.rfind(start, 0) == 0; });
    }
    screen.window->setCollectsTextRuns(false);
    return all && !screen.table->visibleIndexPaths().empty();
}

Size pixelsOf(const benchmark::State& state) { return {double(state.range(0)), double(state.range(1))}; }
double scaleOf(const benchmark::State& state) { return double(state.range(2)); }

// ---- frame times

void TableScrolling(benchmark::State& state, Motion motion) {
    const Size pixels = pixelsOf(state);
    TableScreen screen(pixels, scaleOf(state));
    const double floorMs = bench::floorMedianMs(int(pixels.width), int(pixels.height));
    Scroller scroller{motion};
    for (int i = 0; i < 60; ++i) {  // a second of warm-up
        scroller.input(screen);
        screen.frame();
    }
    const long long presents = screen.backend->presents;
    const int stills = scroller.stills;
    const double damaged = screen.backend->damagedPixels, start = screen.offset();
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        const auto begin = Clock::now();
        const double cpu = bench::processCpuMs();
        scroller.input(screen);
        screen.frame();
        times.push_back(millisecondsSince(begin));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
    }
    const auto frames = double(times.size());
    if (screen.backend->presents - presents < static_cast<long long>(times.size()) - (scroller.stills - stills))
        state.SkipWithError("a frame presented nothing: not every timed frame drew");
    if (!rowsAreDrawn(screen)) state.SkipWithError("the frame does not show the rows on screen");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
    state.counters["budget_p99_ms"] = 8;
    state.counters["damaged_share"] =
        (screen.backend->damagedPixels - damaged) / frames / (pixels.width * pixels.height);
    state.counters["mean_speed_pt_s"] = std::abs(screen.offset() - start) / (frames / 60);
    state.SetLabel(motionName(motion));
}
// 1280x800 points at scale 1, and 2048x1536 pixels at scale 2.
void bothWindows(benchmark::internal::Benchmark* b) {
    b->ArgNames({"w", "h", "scale"})->Args({1280, 800, 1})->Args({2048, 1536, 2});
}
BENCHMARK_CAPTURE(TableScrolling, fling, Motion::Fling)
    ->Apply(bothWindows)
    ->Iterations(1200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(TableScrolling, wheel, Motion::WheelNotch)
    ->Apply(bothWindows)
    ->Iterations(1200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// ---- reuse and allocations

// 2000 frames after a second of warm-up. Frames that bring a row or header
// in fill a reused cell (new texts); all others should allocate nothing, bar
// what input events make (a touch, a gesture).
void CellReuse(benchmark::State& state, Motion motion) {
    const Size pixels = pixelsOf(state);
    TableScreen screen(pixels, scaleOf(state));
    Scroller scroller{motion};
    // The warm-up passes the first section's end, where a second header
    // joins the sticky one (the one view the table makes for that, once).
    screen.table->setContentOffset({0, screen.table->rectForSection(1).minY() - screen.points().height - 100});
    if (TableViewCell::instancesMade() == 0 || View::instancesMade() == 0 || Layer::instancesMade() == 0) {
        state.SkipWithError("the instance counters did not see the table's cells made");
        return;
    }
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            scroller.input(screen);
            screen.frame();
        }
        const auto views = View::instancesMade(), layers = Layer::instancesMade(),
                   cells = TableViewCell::instancesMade();
        const long long presents = screen.backend->presents;
        const int stills = scroller.stills;
        long long steadyFrames = 0, steadyNews = 0, steadyMallocs = 0, enteringNews = 0, enteringMallocs = 0;
        long long worstSteadyNews = 0, coastingFrames = 0, coastingNews = 0;
        std::vector<IndexPath> shown = screen.shownRowsAndHeaders();
        for (int i = 0; i < 2000; ++i) {
            const long long news = bench::newCallsSoFar(), mallocs = bench::mallocCallsSoFar();
            scroller.input(screen);
            screen.frame();
            const long long frameNews = bench::newCallsSoFar() - news,
                            frameMallocs = bench::mallocCallsSoFar() - mallocs;
            std::vector<IndexPath> now = screen.shownRowsAndHeaders();
            if (std::includes(shown.begin(), shown.end(), now.begin(), now.end())) {
                ++steadyFrames;
                steadyNews += frameNews;
                steadyMallocs += frameMallocs;
                worstSteadyNews = std::max(worstSteadyNews, frameNews);
                if (!scroller.touched) ++coastingFrames, coastingNews += frameNews;
            } else {
                enteringNews += frameNews;
                enteringMallocs += frameMallocs;
            }
            shown = std::move(now);
        }
        if (screen.backend->presents - presents < 2000 - (scroller.stills - stills))
            state.SkipWithError("a frame that moved the table presented nothing");
        if (steadyFrames == 0 || steadyFrames == 2000) state.SkipWithError("no mix of steady and entering frames");
        const double entering = double(2000 - steadyFrames);
        state.counters["views_made"] = double(View::instancesMade() - views);
        state.counters["layers_made"] = double(Layer::instancesMade() - layers);
        state.counters["cells_made"] = double(TableViewCell::instancesMade() - cells);
        state.counters["steady_frames"] = double(steadyFrames);
        state.counters["new_on_steady_frames"] = double(steadyNews);
        state.counters["worst_steady_frame_news"] = double(worstSteadyNews);
        state.counters["new_per_entering_frame"] = double(enteringNews) / entering;
        if (coastingFrames > 0) {
            // Steady frames without input: the fling coasting on its own.
            state.counters["coasting_steady_frames"] = double(coastingFrames);
            state.counters["new_on_coasting_steady_frames"] = double(coastingNews);
        }
        if (bench::kCountsMalloc) {
            state.counters["malloc_per_frame"] = double(steadyMallocs + enteringMallocs) / 2000;
            state.counters["malloc_per_steady_frame"] = double(steadyMallocs) / double(steadyFrames);
            state.counters["malloc_per_entering_frame"] = double(enteringMallocs) / entering;
        }
    }
    if (!rowsAreDrawn(screen)) state.SkipWithError("the frame does not show the rows on screen");
    state.SetLabel(bench::kCountsMalloc ? motionName(motion) : "malloc not counted under a sanitizer");
}
BENCHMARK_CAPTURE(CellReuse, slow_wheel, Motion::SlowWheel)
    ->Apply(bothWindows)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(CellReuse, fling, Motion::Fling)
    ->ArgNames({"w", "h", "scale"})
    ->Args({1280, 800, 1})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

// ---- text layout

// 1 000 rows of a 320-pt subtitle cell: title and detail laid out and drawn
// by the cell's labels (tail truncation), against bare PangoCairo laying out
// and showing the same strings in a context of the same font map and
// options. The two alternate within each iteration.
void TextLayout1000Rows(benchmark::State& state) {
    static const bool once = [] {
        setMainThreadToCurrent();
        return true;
    }();
    (void)once;
    constexpr int kRowCount = 1000;
    constexpr double kWidth = 320;
    setScreenScale(1);
    Tracks tracks;
    auto cell = make<TableViewCell>(TableViewCellStyle::Subtitle, "track");
    cell->setFrame({0, 0, kWidth, TableViewCell::kDefaultHeight});
    cell->layoutIfNeeded();
    Label& title = cell->textLabel();
    Label& detail = *cell->detailTextLabel();
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(kWidth), 44);
    cairo_t* cr = cairo_create(surface);

    PangoContext* kitContext = Text::pangoContext();
    PangoContext* bare = pango_font_map_create_context(pango_context_get_font_map(kitContext));
    pango_cairo_context_set_font_options(bare, pango_cairo_context_get_font_options(kitContext));
    pango_context_set_round_glyph_positions(bare, FALSE);
    pango_cairo_update_context(cr, bare);

    auto drawLabel = [&](Label& label) {
        cairo_save(cr);
        cairo_translate(cr, label.frame().minX(), label.frame().minY());
        label.draw(cr, label.bounds());
        cairo_restore(cr);
    };
    auto showBare = [&](const std::string& text, const Label& label) {
        PangoLayout* layout = pango_layout_new(bare);
        pango_layout_set_font_description(layout, label.font()->pangoDescription());
        pango_layout_set_width(layout, int(label.bounds().size.width * PANGO_SCALE));
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -1);
        pango_layout_set_text(layout, text.data(), int(text.size()));
        cairo_move_to(cr, label.frame().minX(), label.frame().minY());
        pango_cairo_show_layout(cr, layout);
        const bool cut = pango_layout_is_ellipsized(layout);
        g_object_unref(layout);
        return cut;
    };

    std::vector<double> kitTimes, bareTimes;
    int kitCut = 0, bareCut = 0;
    for (auto _ : state) {
        kitCut = bareCut = 0;
        auto start = Clock::now();
        for (std::size_t i = 0; i < kRowCount; ++i) {
            title.setText(tracks.titles[i]);
            detail.setText(tracks.details[i]);
            drawLabel(title);
            drawLabel(detail);
            kitCut += pango_layout_is_ellipsized(title.textLayout().pangoLayout());
        }
        kitTimes.push_back(millisecondsSince(start));
        start = Clock::now();
        for (std::size_t i = 0; i < kRowCount; ++i) {
            bareCut += showBare(tracks.titles[i], title);
            showBare(tracks.details[i], detail);
        }
        bareTimes.push_back(millisecondsSince(start));
    }
    cairo_surface_flush(surface);
    if (kitCut != bareCut || kitCut == 0) state.SkipWithError("the labels and bare Pango cut different rows");
    const double kit = percentile(kitTimes, 0.5), peer = percentile(bareTimes, 0.5);
    state.counters["kit_ms"] = kit;
    state.counters["pango_ms"] = peer;
    state.counters["kit_x_pango"] = kit / peer;
    state.counters["aim_x_pango"] = 1.5;
    state.counters["cut_rows"] = kitCut;
    g_object_unref(bare);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}
BENCHMARK(TextLayout1000Rows)->Iterations(30)->Unit(benchmark::kMillisecond);

// ---- resident memory

double residentMegabytes() {
    const auto memory = ProcessMemory::read();
    return memory ? static_cast<double>(memory->residentKiB) / 1024 : 0;
}

// Flings and wheel notches in turn, back to back, for --scroll_seconds of
// real time after a second's warm-up; the growth of the resident set.
void ScrollingMemory(benchmark::State& state) {
    TableScreen screen({1280, 800}, 1);
    for (auto _ : state) {
        Scroller fling{Motion::Fling}, wheel{Motion::WheelNotch};
        auto frameOf = [&](long long n) {
            (n / 600 % 2 ? wheel : fling).input(screen);  // ten seconds of each in turn
            screen.frame();
        };
        long long n = 0;
        for (; n < 60; ++n) frameOf(n);
        const double before = residentMegabytes();
        const auto start = Clock::now();
        double half = 0;
        while (millisecondsSince(start) < scrollSeconds * 1000) {
            frameOf(n++);
            if (half == 0 && millisecondsSince(start) >= scrollSeconds * 500) half = residentMegabytes();
        }
        const double after = residentMegabytes();
        state.counters["rss_growth_MB"] = after - before;
        state.counters["rss_growth_second_half_MB"] = after - half;
        state.counters["budget_MB"] = 1;
        state.counters["frames"] = double(n);
        state.counters["rss_MB"] = after;
    }
    if (!rowsAreDrawn(screen)) state.SkipWithError("the frame does not show the rows on screen");
}
BENCHMARK(ScrollingMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// --scroll_seconds=N sets how long ScrollingMemory scrolls; the rest are
// Google Benchmark's flags.
int main(int argc, char** argv) {
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        constexpr std::string_view flag = "--scroll_seconds=";
        if (std::string_view(argv[i]).starts_with(flag))
            scrollSeconds = std::atof(argv[i] + flag.size());
        else
            rest.push_back(argv[i]);
    }
    int count = int(rest.size());
    benchmark::Initialize(&count, rest.data());
    if (benchmark::ReportUnrecognizedArguments(count, rest.data())) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
