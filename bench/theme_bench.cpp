// SPDX-License-Identifier: GPL-3.0-or-later
// A theme switch of the whole landscape deck screen, headless, from setTheme
// to the end of the composed frame, at scales 1 and 2: the first use of a
// theme (its 250 image lookups and their decoding, with the image cache
// emptied first) and switches between loaded themes. Also given as
// multiples of a floor measured in the same run: one cairo_paint of a flat
// frame-sized image into a frame-sized surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <vector>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestHome.h"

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

// The landscape screen in a 1024x768-point headless window, showing the
// default theme of a new manager.
struct ThemedScreen {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;
    Ref<MXTLandscapeViewController> screen;

    explicit ThemedScreen(double scale) {
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(scale);
        Image::clearNamedCache();
        MXTThemeManager::setSharedManager(make<MXTThemeManager>());
        MXTThemeManager::sharedManager().setTheme(Ref<MXTTheme>(MXTThemeManager::sharedManager().defaultTheme()));
        window = make<Window>(Size{1024, 768}, scale, std::make_unique<HeadlessBackend>());
        screen = make<MXTLandscapeViewController>();
        window->addSubview(Ref<View>(screen->view()));
        window->renderFrame(clock->now());
    }
    ~ThemedScreen() { FrameClock::setMain(nullptr); }
    double switchTo(MXTTheme* theme) {
        clock->advance(1.0 / 60);
        auto start = Clock::now();
        MXTThemeManager::sharedManager().setTheme(Ref<MXTTheme>(theme));
        window->renderFrame(clock->now());
        return millisecondsSince(start);
    }
};

void setUpOnce() {
    static const bool done = [] {
        setMainThreadToCurrent();
        GLDisplay::preferSoftwareRendering();
        registerDeckScreenClasses();
        registerThemeClasses();
        return true;
    }();
    (void)done;
}

void report(benchmark::State& state, const std::vector<double>& times, double scale) {
    const double floorMs = floorMedianMs(int(1024 * scale), int(768 * scale));
    state.counters["median_ms"] = percentile(times, 0.5);
    state.counters["p99_ms"] = percentile(times, 0.99);
    state.counters["floor_ms"] = floorMs;
    state.counters["median_x_floor"] = percentile(times, 0.5) / floorMs;
    state.counters["p99_x_floor"] = percentile(times, 0.99) / floorMs;
}

// Each iteration a new manager and an empty image cache: Gold's first use.
void FirstUse(benchmark::State& state) {
    setUpOnce();
    test::TestHome home("theme-bench");
    const double scale = double(state.range(0));
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        ThemedScreen deck(scale);
        MXTTheme* gold = MXTThemeManager::sharedManager().goldTheme();
        state.ResumeTiming();
        times.push_back(deck.switchTo(gold));
    }
    MXTThemeManager::setSharedManager(nullptr);
    report(state, times, scale);
}
BENCHMARK(FirstUse)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(20)->Unit(benchmark::kMillisecond);

// Red and Gold loaded, switched in turn.
void LoadedSwitch(benchmark::State& state) {
    setUpOnce();
    test::TestHome home("theme-bench");
    const double scale = double(state.range(0));
    ThemedScreen deck(scale);
    MXTThemeManager& manager = MXTThemeManager::sharedManager();
    deck.switchTo(manager.redTheme());
    deck.switchTo(manager.goldTheme());
    std::vector<double> times;
    int i = 0;
    for (auto _ : state) times.push_back(deck.switchTo(i++ % 2 ? manager.goldTheme() : manager.redTheme()));
    MXTThemeManager::setSharedManager(nullptr);
    report(state, times, scale);
}
BENCHMARK(LoadedSwitch)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
