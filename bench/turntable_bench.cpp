// SPDX-License-Identifier: GPL-3.0-or-later
// One record player, headless, at scale 1 in a 300×260-point window:
// - a frame (the per-frame update and the drawing) with a playing record,
//   without and with a loop arc: median and p99, also as multiples of the
//   floor (one cairo_paint of a frame-sized image, measured in this run);
// - operator new calls per update: none without a loop arc, the arc's path with one;
// - the record's composition (cover, 1000-sample engraving, tape) per deck
//   at scales 1 and 2: median and p99 from the request to the picture.
// The art is drawn here: record, platter, arm, markers and a cover.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <numbers>

#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/Turntable/MXTTurntableView.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "bench/FrameFloor.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/Window.h"
#include "tests/support/TempFolder.h"

// ---- operator new, counted

namespace {
std::atomic<long long> newCalls{0};
void* counted(std::size_t n) {
    newCalls.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
}  // namespace

void* operator new(std::size_t n) { return counted(n); }
void* operator new[](std::size_t n) { return counted(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

using namespace mixlo;

namespace {

using bench::Clock;
using bench::millisecondsSince;
using bench::percentile;

void disc(cairo_t* cr, double x, double y, double r, double g) {
    cairo_arc(cr, x, y, r, 0, 2 * std::numbers::pi);
    cairo_set_source_rgb(cr, g, g, g);
    cairo_fill(cr);
}

void writeArt(const std::string& folder, const std::string& name, Size points,
              const std::function<void(cairo_t*)>& drawing) {
    for (double scale : {1.0, 2.0}) {
        Ref<Image> image = Image::draw(points, scale, drawing);
        const std::string file = folder + "/Images/" + name + (scale == 2 ? "@2x.png" : ".png");
        cairo_surface_write_to_png(image->surface(), file.c_str());
    }
}

struct AudioTime : TurntableAudioTimeDelegate {
    float seconds = 0;
    float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
};

// A playing deck shown on a record player of the landscape layout.
struct Player {
    TempFolder folder;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    AudioTime time;
    Ref<Turntable> deck = make<Turntable>(1);
    Ref<Window> window;
    Ref<MXTTurntableView> view;

    explicit Player(double scale) {
        static bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        setScreenScale(scale);
        std::filesystem::create_directories(folder / "Images");
        setenv("MIXLO_RESOURCES", folder.path().c_str(), 1);
        Image::clearNamedCache();
        writeArt(folder.path(), "vinyl", {174, 174}, [](cairo_t* cr) { disc(cr, 87, 87, 87, 0.1); });
        writeArt(folder.path(), "vinyl-sticker", {174, 174}, [](cairo_t* cr) {
            cairo_rectangle(cr, 80, 6, 14, 24);
            cairo_set_source_rgb(cr, 0.9, 0.9, 0.8);
            cairo_fill(cr);
        });
        for (const char* marker : {"cuepointWhite", "cuepointGray", "cuepointRed", "cuepointGreen", "cuepointBlue"})
            writeArt(folder.path(), marker, {8, 8}, [](cairo_t* cr) { disc(cr, 4, 4, 4, 0.9); });
        window = make<Window>(Size{300, 260}, scale, std::make_unique<HeadlessBackend>());
        view = make<MXTTurntableView>(Rect{0, 0, 300, 260});
        view->setTurntableImage(Image::draw({184, 184}, scale, [](cairo_t* cr) { disc(cr, 92, 92, 92, 0.3); }));
        view->setPinImage(Image::draw({8, 8}, scale, [](cairo_t* cr) { disc(cr, 4, 4, 4, 0.8); }));
        auto arm = Image::draw({60, 160}, scale, [](cairo_t* cr) {
            cairo_rectangle(cr, 28, 30, 4, 110);
            cairo_set_source_rgb(cr, 0.8, 0.8, 0.8);
            cairo_fill(cr);
        });
        view->setNeedleImage(arm);
        view->setNeedleUpImage(arm);
        view->setNeedleMountImage(Image::draw({36, 36}, scale, [](cairo_t* cr) { disc(cr, 18, 18, 17, 0.4); }));
        deck->setAudioTimeDelegate(&time);
        Song& song = *deck->song();
        song.setDuration(200);
        song.setCuePoint(30, 1);
        song.setCuePoint(60, 2);
        song.setCuePoint(90, 3);
        view->loadWithConfiguration(MXTTurntableViewConfigs::turntableViewConfigsForType(3), deck);
        view->setLoaded(true);
        deck->setIsPlaying(true);
        window->addSubview(view);
        window->renderFrame();
    }
    ~Player() {
        view = nullptr;
        window = nullptr;
        MXTVinyl::waitForCompositions();
        RunLoop::main().runOnce();
        unsetenv("MIXLO_RESOURCES");
        Image::clearNamedCache();
    }
    void loop(bool on) {
        Song& song = *deck->song();
        song.setLoopStart(10);
        song.setLoopEnd(10.9f);
        song.setLooping(on);
    }
    // The controller's frame: the update inside a transaction without actions.
    void update() {
        clock->advance(1.0 / 60);
        time.seconds += 1.0f / 60;
        Transaction::begin();
        Transaction::setDisableActions(true);
        view->updateDrawing();
        Transaction::commit();
    }
};

void frames(benchmark::State& state, bool withLoop) {
    Player player(1);
    player.loop(withLoop);
    const double floor = bench::floorMedianMs(300, 260);
    std::vector<double> times;
    for (auto _ : state) {
        const auto start = Clock::now();
        player.update();
        const bool drew = player.window->renderFrame();
        times.push_back(millisecondsSince(start));
        if (!drew) state.SkipWithError("a frame with a turning record drew nothing");
    }
    bench::reportFrameTimes(state, times, floor);
}

void BM_PlayingRecordFrame(benchmark::State& state) { frames(state, false); }
void BM_PlayingRecordFrameWithLoop(benchmark::State& state) { frames(state, true); }
BENCHMARK(BM_PlayingRecordFrame)->Iterations(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlayingRecordFrameWithLoop)->Iterations(2000)->Unit(benchmark::kMillisecond);

void allocations(benchmark::State& state, bool withLoop) {
    Player player(1);
    player.loop(withLoop);
    for (int i = 0; i < 10; ++i) player.update();  // warm
    long long total = 0, updates = 0;
    for (auto _ : state) {
        const long long before = newCalls.load();
        player.update();
        total += newCalls.load() - before;
        ++updates;
        if (player.view->vinylRotation() == 0) state.SkipWithError("the record did not turn");
    }
    state.counters["new_per_update"] = double(total) / double(updates);
}

void BM_UpdateAllocations(benchmark::State& state) { allocations(state, false); }
void BM_UpdateAllocationsWithLoop(benchmark::State& state) { allocations(state, true); }
BENCHMARK(BM_UpdateAllocations)->Iterations(1000);
BENCHMARK(BM_UpdateAllocationsWithLoop)->Iterations(1000);

// The record's full composition: cover, engraving and tape, per request.
void BM_VinylComposition(benchmark::State& state) {
    const double scale = double(state.range(0));
    Player player(scale);
    MXTVinyl& vinyl = *player.view->rotatingVinyl();
    Data waveform(1000);
    for (std::size_t i = 0; i < waveform.size(); ++i) waveform[i] = std::uint8_t(i * 37 % 256);
    vinyl.setCurrentWaveformData(Value(waveform));
    vinyl.setShowTapeMarker(true);
    std::vector<Ref<Image>> covers;
    for (int i = 0; i < 8; ++i)
        covers.push_back(Image::draw({300, 300}, scale, [i](cairo_t* cr) {
            cairo_set_source_rgb(cr, i / 8.0, 0.5, 1 - i / 8.0);
            cairo_paint(cr);
        }));
    MXTVinyl::waitForCompositions();
    std::vector<double> times;
    int n = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        vinyl.setArtwork(covers[std::size_t(n++ % 8)], false);
        MXTVinyl::waitForCompositions();
        times.push_back(millisecondsSince(start));
    }
    RunLoop::main().runOnce();
    if (!vinyl.contents() || vinyl.contents() == vinyl.vinylImage()) state.SkipWithError("no composed picture arrived");
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p99_ms"] = percentile(times, 0.99);
}
BENCHMARK(BM_VinylComposition)->Arg(1)->Arg(2)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
