// SPDX-License-Identifier: GPL-3.0-or-later
// The information and automix panels headless at 1280x800, opened as the
// deck screen opens them (in a navigation stack inside a popover under their
// button), drawn and closed: resident growth over 1000 openings of the
// information panel, the time from opening to the end of a panel's first
// drawn frame, and the automix panel's frames while its Shuffle switch is
// flipped, each also as a multiple of a floor measured in the same run (one
// cairo_paint of a flat frame-sized image into a frame-sized surface).
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/PanelsScreens/MXTAutomixPanelController.h"
#include "Classes/PanelsScreens/MXTInfoPanelViewController.h"
#include "Classes/PanelsScreens/PanelsScreenClasses.h"
#include "bench/FrameFloor.h"
#include "bench/OpenCloseMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/lists/ListClasses.h"

using namespace mixlo;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

// A headless window on the manual clock with a plain screen and a 44-pt
// button where the deck screen's info button is.
struct Rig {
    Rig() {
        static const bool once = [] {
            setMainThreadToCurrent();
            registerUiClasses();
            registerListClasses();
            registerPanelsScreenClasses();
            QOTAnalyticsController::setUp();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(1);
        window = make<Window>(Size{kWidth, kHeight}, 1.0, std::make_unique<HeadlessBackend>());
        root = make<ViewController>();
        window->setRootViewController(root);
        button = make<View>(Rect{8, 16, 44, 44});
        root->view()->addSubview(button);
        window->renderFrame(clock->now());
    }
    ~Rig() {
        window->setRootViewController(nullptr);
        window = nullptr;
        FrameClock::setMain(nullptr);
    }
    // Opens the panel and draws a frame; answers it.
    template <typename Panel = MXTInfoPanelViewController>
    Ref<Panel> open() {
        auto panel = make<Panel>();
        popover = make<PopoverController>(make<NavigationController>(panel));
        popover->presentFromRect(button->bounds().insetBy(0, 8), button.get(), PopoverArrowUp, false);
        window->renderFrame(clock->now());
        return panel;
    }
    void close() {
        popover->dismissPopoverAnimated(false);
        popover = nullptr;
        clock->advance(0.5);
        RunLoop::main().runOnce();
        window->renderFrame(clock->now());
    }

    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    Ref<Window> window;
    Ref<ViewController> root;
    Ref<View> button;
    Ref<PopoverController> popover;
};

// Opening to the end of the first drawn frame.
void InfoPanelFirstFrame(benchmark::State& state) {
    Rig rig;
    const double floorMs = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        Ref<MXTInfoPanelViewController> panel = rig.open();
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        if (panel->tableView().visibleIndexPaths().empty()) {
            state.SkipWithError("the panel drew no row: no real work was timed");
            return;
        }
        state.PauseTiming();
        rig.close();
        state.ResumeTiming();
    }
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(InfoPanelFirstFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// Resident growth over 1000 openings, each drawn once and closed.
void InfoPanelOpenCloseMemory(benchmark::State& state) {
    Rig rig;
    std::size_t rowsDrawn = 0;
    for (auto _ : state) {
        bench::reportOpenCloseGrowth(state, [&] {
            Ref<MXTInfoPanelViewController> panel = rig.open();
            rowsDrawn = panel->tableView().visibleIndexPaths().size();
            rig.close();
        });
    }
    if (rowsDrawn == 0) state.SkipWithError("the panel drew no row");
}
BENCHMARK(InfoPanelOpenCloseMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

// The automix panel: opening to the end of its first drawn frame.
void AutomixPanelFirstFrame(benchmark::State& state) {
    Rig rig;
    const double floorMs = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        Ref<MXTAutomixPanelController> panel = rig.open<MXTAutomixPanelController>();
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        if (panel->tableView().visibleIndexPaths().size() < 4) {
            state.SkipWithError("the panel drew fewer rows than it has: no real work was timed");
            return;
        }
        state.PauseTiming();
        rig.close();
        state.ResumeTiming();
    }
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(AutomixPanelFirstFrame)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

// The automix panel on show while its Shuffle switch is flipped: each frame
// draws the switch's move and the row under it.
void AutomixPanelShuffleFrames(benchmark::State& state) {
    Rig rig;
    const double floorMs = bench::floorMedianMs(kWidth, kHeight);
    Ref<MXTAutomixPanelController> panel = rig.open<MXTAutomixPanelController>();
    Switch* shuffle = nullptr;
    for (const IndexPath& path : panel->tableView().visibleIndexPaths())
        if (TableViewCell* cell = panel->tableView().cellForRow(path))
            if (auto* control = dynamic_cast<Switch*>(cell->accessoryView().get());
                control && cell->textLabel().text() == "Shuffle")
                shuffle = control;
    if (!shuffle) {
        state.SkipWithError("no Shuffle switch drawn");
        return;
    }
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        const bool before = shuffle->isOn();
        shuffle->setOn(!before, true);
        shuffle->sendActionsForControlEvents(ControlEventValueChanged);
        // The switch's move takes a few frames; each is one sample.
        for (int frame = 0; frame < 4; ++frame) {
            rig.clock->advance(1.0 / 60);
            const auto start = bench::Clock::now();
            const double cpu = bench::processCpuMs();
            rig.window->renderFrame(rig.clock->now());
            times.push_back(bench::millisecondsSince(start));
            cpuTimes.push_back(bench::processCpuMs() - cpu);
        }
        if (shuffle->isOn() == before) {
            state.SkipWithError("the switch did not move: no real work was timed");
            return;
        }
    }
    rig.close();
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(AutomixPanelShuffleFrames)->Iterations(300)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
