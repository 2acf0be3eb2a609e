// SPDX-License-Identifier: GPL-3.0-or-later
// Frame times of the root deck screen, headless, at scale 1: (a) both meters
// changing every frame, (b) a full redraw (also at 2048x1536), (c) the logo
// animation. No other program draws this tree, so each figure is also given
// as a multiple of a floor measured in the same run: one cairo_paint of a
// flat frame-sized image into a frame-sized surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "Classes/App/Support/AppNotifications.h"
#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/Model/MXModel.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

using namespace mixlo;

namespace {

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> v, double p) {
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The floor: one flat frame-sized image painted over a frame-sized surface.
double floorMedianMs(int width, int height) {
    cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_surface_t* flat = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    cairo_t* f = cairo_create(flat);
    cairo_set_source_rgb(f, 0.2, 0.3, 0.4);
    cairo_paint(f);
    cairo_destroy(f);
    std::vector<double> times;
    for (int i = 0; i < 200; ++i) {
        cairo_t* cr = cairo_create(target);
        auto start = Clock::now();
        cairo_set_source_surface(cr, flat, 0, 0);
        cairo_paint(cr);
        cairo_surface_flush(target);
        times.push_back(millisecondsSince(start));
        cairo_destroy(cr);
    }
    cairo_surface_destroy(flat);
    cairo_surface_destroy(target);
    return percentile(times, 0.5);
}

// The application's root deck screen in a headless window of `pixels` at scale 1.
struct DeckScreen {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;
    Ref<MXTMainViewController> root;
    MXTLandscapeViewController* screen = nullptr;

    explicit DeckScreen(Size pixels) {
        static bool once = [] {
            setMainThreadToCurrent();
            GLDisplay::preferSoftwareRendering();
            registerDeckScreenClasses();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(1);
        window = make<Window>(pixels, 1.0, std::make_unique<HeadlessBackend>());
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

void report(benchmark::State& state, const std::vector<double>& times, double floorMs) {
    const double median = percentile(times, 0.5), p99 = percentile(times, 0.99);
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = p99;
    state.counters["floor_ms"] = floorMs;
    state.counters["median_x_floor"] = median / floorMs;
    state.counters["p99_x_floor"] = p99 / floorMs;
}

void runFrames(benchmark::State& state, Size pixels, const std::function<void(DeckScreen&, int)>& change) {
    DeckScreen deck(pixels);
    const double floorMs = floorMedianMs(int(pixels.width), int(pixels.height));
    std::vector<double> times;
    int i = 0;
    const int before = deck.presents();
    for (auto _ : state) times.push_back(deck.frame([&](int n) { change(deck, n); }, i++));
    if (deck.presents() == before) state.SkipWithError("no frame presented anything: no real work was timed");
    report(state, times, floorMs);
}

// (a) Both decks' levels change every frame, as the engine's meters do.
void BothMetersChanging(benchmark::State& state) {
    runFrames(state, {1280, 800}, [](DeckScreen&, int i) {
        MXModel& model = MXModel::sharedMXModel();
        const float level = 0.5f + 0.45f * std::sin(i * 0.7f);
        for (Turntable* deck : {model.turntable1().get(), model.turntable2().get()}) {
            deck->setLeftMeter(level);
            deck->setRightMeter(1.0f - level);
        }
    });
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

}  // namespace
