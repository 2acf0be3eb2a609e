// SPDX-License-Identifier: GPL-3.0-or-later
// The effect chooser in its popover, headless over a 1280x800 window at
// scale 1 (and 2048x1536 pixels at scale 2): opening it (made, laid out and
// its first frame composed), and scrolling it a wheel notch per frame. No
// other program draws this tree, so each figure is also given as a multiple
// of a floor measured in the same run: one cairo_paint of a flat frame-sized
// image into a frame-sized surface. Memory: the resident growth over 1000
// open-close cycles after a warm-up.
#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/EffectsScreens/EffectsScreenClasses.h"
#include "Classes/EffectsScreens/MXTEffectsPanelController.h"
#include "Classes/Model/FX.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Turntable.h"
#include "bench/FrameFloor.h"
#include "bench/OpenCloseMemory.h"
#include "bench/WheelScrolling.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/lists/TableView.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

// A window with an anchor, deck 1's first slot holding an effect, and the
// chooser for it opened from the anchor by `open`.
struct Scene {
    explicit Scene(benchmark::State& state)
        : home("effects-panel-bench", {registerUiClasses, registerListClasses, registerModelClasses,
                                       registerEffectsCatalogueClasses, registerEffectsScreenClasses}) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        scale = double(state.range(0));
        setScreenScale(scale);
        const Size points{state.range(1) / scale, state.range(2) / scale};
        window = make<Window>(points, scale, std::make_unique<HeadlessBackend>());
        anchor = make<View>(Rect{points.width / 2, 10, 120, 36});
        window->addSubview(anchor);
        deck = MXModel::sharedMXModel().turntableNumber(1);
        deck->fx1()->setType(Value("TQToleranz"));
    }
    ~Scene() { FrameClock::setMain(nullptr); }

    Ref<MXTEffectsPanelController> open() {
        auto panel = make<MXTEffectsPanelController>(deck->fx1(), deck);
        popover = make<PopoverController>(make<NavigationController>(panel));
        popover->presentFromRect(anchor->bounds(), anchor.get(), PopoverArrowUp, false);
        return panel;
    }
    void close() {
        popover->dismissPopoverAnimated(false);
        popover = nullptr;
    }

    test::TestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    double scale = 1;
    Ref<Window> window;
    Ref<View> anchor;
    Ref<Turntable> deck;
    Ref<PopoverController> popover;
};

// From making the chooser to the end of its first composed frame.
void PanelOpening(benchmark::State& state) {
    Scene scene(state);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times, cpuTimes;
    int empty = 0;
    for (auto _ : state) {
        scene.clock->advance(1.0 / 60);
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        Ref<MXTEffectsPanelController> panel = scene.open();
        scene.window->renderFrame(scene.clock->now());
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        if (panel->tableView()->numberOfSections() == 0 || panel->tableView()->contentOffset().y <= 0) ++empty;
        scene.close();
        scene.window->renderFrame(scene.clock->now());
    }
    if (empty > 0) state.SkipWithError("a chooser opened without its list scrolled to the slot: no real work timed");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(PanelOpening)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A wheel notch per frame, turning back at either end of the list.
void PanelScrolling(benchmark::State& state) {
    Scene scene(state);
    Ref<MXTEffectsPanelController> panel = scene.open();
    RunLoop::main().advance(1);
    scene.window->renderFrame(scene.clock->now());
    TableView& table = *panel->tableView();
    // The list opens scrolled to the slot's row: a point of what it shows.
    const Point inside = table.convertPoint({100, table.contentOffset().y + 100}, nullptr);
    bench::timeWheelScrolling(state, *scene.window, *scene.clock, table, inside);
    scene.close();
}
BENCHMARK(PanelScrolling)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// Resident growth over 1000 open, draw, close cycles after 100 to warm up.
void PanelOpenCloseMemory(benchmark::State& state) {
    Scene scene(state);
    auto cycle = [&] {
        scene.clock->advance(1.0 / 60);
        scene.open();
        scene.window->renderFrame(scene.clock->now());
        scene.close();
        scene.window->renderFrame(scene.clock->now());
    };
    for (auto _ : state)
        if (!bench::reportOpenCloseGrowth(state, cycle)) return;
}
BENCHMARK(PanelOpenCloseMemory)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
