// SPDX-License-Identifier: GPL-3.0-or-later
// Frame times of the root deck screen, headless, at scale 1: (a) both meters
// changing every frame, (b) a full redraw (also at 2048x1536), (c) the logo
// animation, (d) both decks' records playing (also at 2048x1536, scale 2). No other program draws this tree, so each figure is also given
// as a multiple of a floor measured in the same run: one cairo_paint of a
// flat frame-sized image into a frame-sized surface. Beside them, the memory
// the screen keeps after 100 loads with covers and waveforms on both decks.
#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/Turntable/MXTTurntableView.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "bench/FrameFloor.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Layer.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace mixlo;

namespace {

using bench::Clock;
using bench::floorMedianMs;
using bench::millisecondsSince;
using bench::percentile;

// The application's root deck screen in a headless window of `pixels` at scale 1.
struct DeckScreen {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;
    Ref<MXTMainViewController> root;
    MXTLandscapeViewController* screen = nullptr;

    explicit DeckScreen(Size pixels, double scale = 1) {
        static bool once = [] {
            setMainThreadToCurrent();
            GLDisplay::preferSoftwareRendering();
            registerDeckScreenClasses();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(scale);
        window =
            make<Window>(Size{pixels.width / scale, pixels.height / scale}, scale, std::make_unique<HeadlessBackend>());
        root = make<MXTMainViewController>();
        root->view()->setFrame(window->bounds());
        window->addSubview(Ref<View>(root->view()));
        root->viewWillAppear(false);
        root->viewDidAppear(false);
        screen = static_cast<MXTLandscapeViewController*>(root->landscapeViewController());
        // The frames are driven by hand below, not by the links.
        root->setDisplayLinkPaused(true);
        screen->setDisplayLinkPaused(true);
        window->renderFrame(clock->now());
    }
    ~DeckScreen() {
        NotificationCenter::defaultCenter().post(kQOTApplicationWillResignActive);
        FrameClock::setMain(nullptr);
    }
    // One frame 1/60 s after the last: the screen's link work, then composition.
    double frame(const std::function<void(int)>& change, int i) {
        clock->advance(1.0 / 60);
        auto start = Clock::now();
        change(i);
        screen->displayLinkCallback(nullptr);
        window->renderFrame(clock->now());
        return millisecondsSince(start);
    }
    int presents() const { return static_cast<HeadlessBackend&>(window->backend()).presentCount(); }
};

void runFrames(benchmark::State& state, Size pixels, const std::function<void(DeckScreen&, int)>& change) {
    DeckScreen deck(pixels);
    const double floorMs = floorMedianMs(int(pixels.width), int(pixels.height));
    std::vector<double> times;
    int i = 0;
    const int before = deck.presents();
    for (auto _ : state) times.push_back(deck.frame([&](int n) { change(deck, n); }, i++));
    if (deck.presents() == before) state.SkipWithError("no frame presented anything: no real work was timed");
    bench::reportFrameTimes(state, times, floorMs);
}

// Both decks' levels moved as the engine's meters move them.
void moveMeters(int i) {
    MXModel& model = MXModel::sharedMXModel();
    const float level = 0.5f + 0.45f * std::sin(float(i) * 0.7f);
    for (Turntable* deck : {model.turntable1().get(), model.turntable2().get()}) {
        deck->setLeftMeter(level);
        deck->setRightMeter(1.0f - level);
    }
}

// Resident and proportional set sizes of this process, in MB.
struct Memory {
    double rss = 0, pss = 0;
    static Memory now() {
        std::ifstream in("/proc/self/smaps_rollup");
        Memory m;
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("Rss:", 0) == 0) m.rss = std::stod(line.substr(4)) / 1024;
            if (line.rfind("Pss:", 0) == 0) m.pss = std::stod(line.substr(4)) / 1024;
        }
        return m;
    }
};

// Bytes of the pixels of the layer tree: drawn backings, and the distinct
// images shown as contents (the GL views' read-back images among them).
void pixelBytes(const Layer& layer, double& backings, double& images, std::set<const Image*>& seen) {
    if (cairo_surface_t* b = layer.backing())
        backings += double(cairo_image_surface_get_stride(b)) * cairo_image_surface_get_height(b);
    if (const Image* image = layer.contents().get(); image && seen.insert(image).second)
        images +=
            double(cairo_image_surface_get_stride(image->surface())) * cairo_image_surface_get_height(image->surface());
    for (const auto& sub : layer.sublayers()) pixelBytes(*sub, backings, images, seen);
}

// Where the UI's memory goes, measured in stages in a fresh process (run it
// alone: --benchmark_filter=MemoryStages/scale:1, then /scale:2): the Mesa
// display as it opens, then the deck screen of a 1024x768-point window with
// its GL contexts and first frame. Frame, images and backings are counted
// from their pixel sizes; the rest of the screen's growth is the contexts,
// their framebuffers and the view tree. Then 36 000 frames (10 minutes at
// 60 Hz) of moving meters, and the growth they left.
void MemoryStages(benchmark::State& state) {
    const double scale = double(state.range(0));
    for (auto _ : state) {
        const Memory start = Memory::now();
        GLDisplay::preferSoftwareRendering();
        if (!GLDisplay::shared()) {
            state.SkipWithError("no GL display");
            return;
        }
        const Memory display = Memory::now();
        DeckScreen deck({1024 * scale, 768 * scale}, scale);
        deck.screen->displayLinkCallback(nullptr);
        deck.window->renderFrame(deck.clock->now());
        const Memory screen = Memory::now();
        double backings = 0, images = 0;
        std::set<const Image*> seen;
        pixelBytes(deck.window->layer(), backings, images, seen);
        const double mb = 1024.0 * 1024.0, frame = 1024 * 768 * scale * scale * 4 / mb;
        state.counters["rss_start_MB"] = start.rss;
        state.counters["pss_start_MB"] = start.pss;
        state.counters["mesa_display_rss_MB"] = display.rss - start.rss;
        state.counters["mesa_display_pss_MB"] = display.pss - start.pss;
        state.counters["screen_rss_MB"] = screen.rss - display.rss;
        state.counters["screen_pss_MB"] = screen.pss - display.pss;
        state.counters["frame_MB"] = frame;
        state.counters["images_MB"] = images / mb;
        state.counters["backings_MB"] = backings / mb;
        state.counters["contexts_and_rest_rss_MB"] = screen.rss - display.rss - frame - (images + backings) / mb;
        state.counters["ui_share_rss_MB"] = screen.rss - start.rss;
        state.counters["ui_share_pss_MB"] = screen.pss - start.pss;

        const int before = deck.presents();
        for (int i = 0; i < 1000; ++i) deck.frame(moveMeters, i);
        const Memory warm = Memory::now();
        for (int i = 1000; i < 18500; ++i) deck.frame(moveMeters, i);
        const Memory half = Memory::now();
        for (int i = 18500; i < 36000; ++i) deck.frame(moveMeters, i);
        const Memory end = Memory::now();
        // Growth that keeps on shows in the second half as much as in the first.
        state.counters["growth_second_half_rss_MB"] = end.rss - half.rss;
        if (deck.presents() - before < 18000) state.SkipWithError("most frames presented nothing");
        state.counters["growth_rss_MB"] = end.rss - warm.rss;
        state.counters["growth_pss_MB"] = end.pss - warm.pss;
        state.counters["rss_end_MB"] = end.rss;
    }
}
BENCHMARK(MemoryStages)->Arg(1)->Arg(2)->ArgNames({"scale"})->Iterations(1)->Unit(benchmark::kSecond);

// (a) Both decks' levels change every frame, as the engine's meters do.
void BothMetersChanging(benchmark::State& state) {
    runFrames(state, {1280, 800}, [](DeckScreen&, int i) { moveMeters(i); });
}
BENCHMARK(BothMetersChanging)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// (b) The whole window repainted.
void FullRedraw(benchmark::State& state) {
    const Size pixels{double(state.range(0)), double(state.range(1))};
    runFrames(state, pixels, [pixels](DeckScreen& deck, int) {
        deck.window->compositor().addDamage({0, 0, pixels.width, pixels.height});
        deck.window->compositor().setNeedsFrame();
    });
}
BENCHMARK(FullRedraw)
    ->Args({1280, 800})
    ->Args({2048, 1536})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The decks' audio time, moved by hand with the frames.
struct DeckTime : TurntableAudioTimeDelegate {
    float seconds = 10;
    float currentAbsoluteTimeForTurntable(Turntable&) override { return seconds; }
};

// (d) Both decks playing: 180-s and 200-s songs turning, platters turning,
// arms moving, deck 1 looping 10.0 to 10.9 s, the labels changing; each
// frame drives one deck's record player (both on the first) as the screen's
// refresh does. The shipped interface files and the default theme's art.
void BothDecksPlaying(benchmark::State& state) {
    const double scale = double(state.range(2));
    registerThemeClasses();
    MXTThemeManager::setSharedManager(make<MXTThemeManager>());
    MXTThemeManager::sharedManager().restoreTheme();
    DeckScreen deck({double(state.range(0)), double(state.range(1))}, scale);
    DeckTime times[2];
    MXModel& model = MXModel::sharedMXModel();
    Turntable* decks[2] = {model.turntable1().get(), model.turntable2().get()};
    for (int d = 0; d < 2; ++d) {
        decks[d]->setAudioTimeDelegate(&times[d]);
        decks[d]->song()->setDuration(d == 0 ? 180 : 200);
        decks[d]->song()->setLoadingSuccess(true);
        decks[d]->setIsPlaying(true);
    }
    decks[0]->song()->setLoopStart(10.0f);
    decks[0]->song()->setLoopEnd(10.9f);
    decks[0]->song()->setLooping(true);
    if (!deck.screen->turntableView(1) || !deck.screen->turntableView(2))
        state.SkipWithError("the screen shows no record players: no real work would be timed");
    const double floorMs = floorMedianMs(int(state.range(0)), int(state.range(1)));
    std::vector<double> frameTimes;
    int i = 0;
    const float startAngle = deck.screen->turntableViewController(1)->turntableView()->vinylRotation();
    for (auto _ : state) {
        frameTimes.push_back(deck.frame(
            [&](int n) {
                for (DeckTime& t : times) t.seconds += 1.0f / 60;
                moveMeters(n);
            },
            i++));
    }
    if (deck.screen->turntableViewController(1)->turntableView()->vinylRotation() == startAngle)
        state.SkipWithError("the record did not turn: no real work was timed");
    for (Turntable* d : decks) {
        d->setIsPlaying(false);
        d->setAudioTimeDelegate(nullptr);
    }
    MXTThemeManager::setSharedManager(nullptr);
    bench::reportFrameTimes(state, frameTimes, floorMs);
}
BENCHMARK(BothDecksPlaying)
    ->Args({1280, 800, 1})
    ->Args({2048, 1536, 2})
    ->ArgNames({"w", "h", "scale"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// (c) The logo animation: a full-window blend that grows, holds and fades.
void LogoAnimation(benchmark::State& state) {
    auto logo = Image::draw({300, 150}, 1, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.9, 0.9, 0.9);
        cairo_paint(cr);
    });
    runFrames(state, {1280, 800}, [logo](DeckScreen& deck, int i) {
        if (i % 150 == 0) deck.root->runLogoAnimationWithImage(logo);  // a new one every 2.5 s
        RunLoop::main().runOnce();                                     // due phase changes
    });
}
BENCHMARK(LogoAnimation)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// A track whose cover is decoded afresh on every ask, as a file's is.
class CoverTrack : public QOTrack {
    MIXLO_OBJECT(CoverTrack)
public:
    explicit CoverTrack(int n) : n_(n) {}
    Url URL() const override { return Url::fileURL("/nonexistent/track-" + std::to_string(n_) + ".wav"); }
    Ref<Image> artworkImage() override {
        const int n = n_;
        return Image::draw({300, 300}, 2, [n](cairo_t* cr) {
            cairo_set_source_rgb(cr, (n % 7) / 7.0, (n % 5) / 5.0, (n % 3) / 3.0);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_arc(cr, 150, 150, 20 + n % 100, 0, 2 * M_PI);
            cairo_fill(cr);
        });
    }

private:
    int n_;
};
MIXLO_DEFINE_CLASS(CoverTrack, QOTrack) {}

constexpr std::size_t kWaveformBytes = 4096;
constexpr std::size_t kCoverBytes = 600 * 600 * 4;

// One load on `deck`: a new song for a track with a cover, then its waveform
// as the analysis hands it over.
void loadWithCover(Turntable& deck, int n) {
    deck.setSongTrack(Value(make<CoverTrack>(n)));
    Data waveform(kWaveformBytes);
    for (std::size_t i = 0; i < waveform.size(); ++i) waveform[i] = std::uint8_t((i * 37 + std::size_t(n)) % 256);
    if (auto processor = deck.song()->valueForKeyPath("processors.waveInfo").objectAs<SongProcessor>())
        processor->setProcessedAnalyzeInfo(Value(Dictionary{{"lowRateWaveSamples", Value(waveform)}}));
}

// Memory held after many loads: 100 loads on both decks of the shown screen,
// each with its cover and waveform composed into the record, after 10 loads
// of warm-up. The growth of the resident set (malloc_trim'd before each
// reading, so what the allocator merely caches is not counted) against one
// load's inputs on both decks (two covers' pixels and waveforms), the floor
// of what a leak of one load would add.
void DeckLoadsMemory(benchmark::State& state) {
    registerThemeClasses();
    MXTThemeManager::setSharedManager(make<MXTThemeManager>());
    MXTThemeManager::sharedManager().restoreTheme();
    DeckScreen deck({1280, 800}, 1);
    MXModel& model = MXModel::sharedMXModel();
    Turntable* decks[2] = {model.turntable1().get(), model.turntable2().get()};
    MXTVinyl* vinyls[2] = {};
    for (int d = 0; d < 2; ++d)
        if (auto* controller = deck.screen->turntableViewController(d + 1))
            if (auto* view = dynamic_cast<MXTTurntableView*>(controller->turntableView()))
                vinyls[d] = view->rotatingVinyl();
    if (!vinyls[0] || !vinyls[1]) {
        state.SkipWithError("the screen shows no records: no real work would be measured");
        MXTThemeManager::setSharedManager(nullptr);
        return;
    }
    int n = 0;
    auto loads = [&](int count) {
        for (int k = 0; k < count; ++k, ++n) {
            for (Turntable* t : decks) loadWithCover(*t, n);
            MXTVinyl::waitForCompositions();
            RunLoop::main().runOnce();  // the pictures come back to the records
            deck.frame([](int) {}, n);
        }
    };
    auto residentKiB = [] {
        malloc_trim(0);
        auto memory = ProcessMemory::read();
        return memory ? double(memory->residentKiB) : -1.0;
    };
    double before = 0, after = 0;
    std::uint64_t composed = 0;
    for (auto _ : state) {
        loads(10);
        before = residentKiB();
        const std::uint64_t composed0 = vinyls[0]->currentImageNumber() + vinyls[1]->currentImageNumber();
        loads(100);
        after = residentKiB();
        composed = vinyls[0]->currentImageNumber() + vinyls[1]->currentImageNumber() - composed0;
    }
    const bool coverShown = vinyls[0]->artwork() && vinyls[1]->artwork();
    for (Turntable* t : decks) t->unload();
    MXTThemeManager::setSharedManager(nullptr);
    if (before < 0 || after < 0) {
        state.SkipWithError("the resident set could not be read");
        return;
    }
    // Each load asks each record for a new composition (the cover, then the waveform).
    if (composed < 200 || !coverShown) {
        state.SkipWithError(("the records composed " + std::to_string(composed) + " times for 200 loads" +
                             (coverShown ? "" : ", without a cover"))
                                .c_str());
        return;
    }
    const double growthMB = (after - before) / 1024;
    state.counters["rss_growth_MB"] = growthMB;
    state.counters["rss_growth_KiB"] = after - before;
    state.counters["rss_MB"] = after / 1024;
    state.counters["compositions"] = double(composed);
    state.counters["growth_x_one_load"] = growthMB * 1024 * 1024 / double(2 * (kCoverBytes + kWaveformBytes));
}
BENCHMARK(DeckLoadsMemory)->Iterations(1)->Unit(benchmark::kSecond);

// One stereo meter frame at scale 2: a 50x98-point meter (100x196 pixels)
// drawn with the shipped LED images over a backdrop, then read back into its
// layer. The level moves every frame, so every frame draws. llvmpipe's thread
// count is LP_NUM_THREADS, read when the GL display opens: run once with it
// unset and once with LP_NUM_THREADS=0 to compare.
void StereoMeterFrame(benchmark::State& state) {
    DeckScreen deck({200, 200});  // the same set-up as the screens; the meter gets its own window
    setScreenScale(2);
    auto window = make<Window>(Size{100, 120}, 2.0, std::make_unique<HeadlessBackend>());
    auto backdrop = make<ImageView>(Image::draw({100, 120}, 2, [](cairo_t* cr) {
        cairo_set_source_rgb(cr, 0.1, 0.1, 0.3);
        cairo_paint(cr);
    }));
    auto meter = make<MXTGLMetering>(Rect{20, 10, 50, 98});
    window->addSubview(backdrop);
    window->addSubview(meter);
    meter->setBackgroundImageView(backdrop);
    meter->awakeFromNib();
    meter->updateDrawing();
    if (meter->ledCount() == 0) {
        state.SkipWithError("the meter found no LED images: nothing would be drawn");
        return;
    }
    const double floorMs = floorMedianMs(100, 196);
    std::vector<double> times;
    const int before = meter->presentCount();
    int i = 0;
    for (auto _ : state) {
        const float level = 0.5f + 0.45f * std::sin(float(i++) * 0.7f);
        auto start = Clock::now();
        meter->setLeftValue(level);
        meter->setRightValue(1.0f - level);
        meter->updateDrawing();
        times.push_back(millisecondsSince(start));
    }
    if (meter->presentCount() - before < int(times.size()) / 2)
        state.SkipWithError("most frames presented nothing: no real work was timed");
    state.counters["leds"] = meter->ledCount();
    bench::reportFrameTimes(state, times, floorMs);
    setScreenScale(1);
}
BENCHMARK(StereoMeterFrame)->Iterations(2000)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
