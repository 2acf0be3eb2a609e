// SPDX-License-Identifier: GPL-3.0-or-later
// A theme switch of the whole landscape deck screen, headless, from setTheme
// to the end of the presented frame, at scales 1 and 2: the first use of a
// theme (its 250 image lookups and their decoding, with the image cache
// emptied first; budget 150 ms) and switches between loaded themes (budget:
// p99 8 ms). Also given as multiples of a floor measured in the same run: one
// cairo_paint of a flat frame-sized image into a frame-sized surface.
#include <benchmark/benchmark.h>
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <utility>
#include <vector>

#include "Classes/DeckScreens/DeckScreenClasses.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Themes/ThemeImages.h"
#include "bench/FrameFloor.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

using bench::Clock;
using bench::millisecondsSince;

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
    // Wall and CPU milliseconds of one switch.
    std::pair<double, double> switchTo(MXTTheme* theme) {
        clock->advance(1.0 / 60);
        auto start = Clock::now();
        const double cpu = bench::processCpuMs();
        MXTThemeManager::sharedManager().setTheme(Ref<MXTTheme>(theme));
        window->renderFrame(clock->now());
        return {millisecondsSince(start), bench::processCpuMs() - cpu};
    }
    int presents() const { return static_cast<HeadlessBackend&>(window->backend()).presentCount(); }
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

// Counts the theme image lookups while it lives.
struct CountedLookups {
    int plain = 0, device = 0;
    ThemeImageLookup previous;
    CountedLookups() {
        previous = setThemeImageLookup([this](const std::string& path, bool deviceSpecific) {
            ++(deviceSpecific ? device : plain);
            return previous(path, deviceSpecific);
        });
    }
    ~CountedLookups() { setThemeImageLookup(previous); }
    CountedLookups(const CountedLookups&) = delete;
    CountedLookups& operator=(const CountedLookups&) = delete;
};

// Median, p99, the worst and the budget, also as multiples of the floor.
// Wall and CPU times of switches.
struct Switches {
    std::vector<double> wall, cpu;
    void add(std::pair<double, double> times) {
        wall.push_back(times.first);
        cpu.push_back(times.second);
    }
};

void report(benchmark::State& state, const Switches& times, double scale, double budgetMs) {
    bench::reportFrameTimes(state, times.wall, bench::floorMedianMs(int(1024 * scale), int(768 * scale)));
    bench::reportCpuTimes(state, times.cpu);
    state.counters["max_ms"] = bench::percentile(times.wall, 1.0);
    state.counters["budget_ms"] = budgetMs;
}

// Each iteration a new manager and an empty image cache: Gold's first use,
// which must look up every image of the theme (the real decoding work) and
// present a frame. Budget: the worst first use within 150 ms.
void FirstUse(benchmark::State& state) {
    setUpOnce();
    test::TestHome home("theme-bench");
    const double scale = double(state.range(0));
    Switches times;
    for (auto _ : state) {
        state.PauseTiming();
        ThemedScreen deck(scale);
        MXTTheme* gold = MXTThemeManager::sharedManager().goldTheme();
        CountedLookups lookups;
        const int presents = deck.presents();
        state.ResumeTiming();
        times.add(deck.switchTo(gold));
        if (lookups.plain != MXTTheme::kPlainLookups || lookups.device != MXTTheme::kDeviceLookups)
            state.SkipWithError("the first use did not look up every image of the theme");
        if (deck.presents() == presents) state.SkipWithError("the switch presented no frame");
    }
    MXTThemeManager::setSharedManager(nullptr);
    report(state, times, scale, 150);
}
BENCHMARK(FirstUse)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(20)->Unit(benchmark::kMillisecond);

// Red and Gold loaded, switched in turn: no lookups, a restyled frame each
// time. Budget: p99 within 8 ms.
void LoadedSwitch(benchmark::State& state) {
    setUpOnce();
    test::TestHome home("theme-bench");
    const double scale = double(state.range(0));
    ThemedScreen deck(scale);
    MXTThemeManager& manager = MXTThemeManager::sharedManager();
    deck.switchTo(manager.redTheme());
    deck.switchTo(manager.goldTheme());
    CountedLookups lookups;
    const int presents = deck.presents();
    Switches times;
    int i = 0;
    for (auto _ : state) times.add(deck.switchTo(i++ % 2 ? manager.goldTheme() : manager.redTheme()));
    if (lookups.plain + lookups.device != 0) state.SkipWithError("a loaded theme looked its images up again");
    if (deck.presents() - presents != int(times.wall.size())) state.SkipWithError("a switch presented no frame");
    MXTThemeManager::setSharedManager(nullptr);
    report(state, times, scale, 8);
}
BENCHMARK(LoadedSwitch)->ArgName("scale")->Arg(1)->Arg(2)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
