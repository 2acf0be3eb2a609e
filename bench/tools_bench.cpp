// SPDX-License-Identifier: GPL-3.0-or-later
// A deck's tools sheet, headless over a 1280x800 window at scale 1 (and
// 2048x1536 pixels at scale 2), with the real tools made by name:
//
// SheetFirstOpening: from the tools button's touch-up to the end of the first
// frame that shows the sheet's tool, the first time in the process (interface
// files and images loaded then). Run it first, or alone, for that figure.
// SheetReopening: the same on a player whose sheet was shown before.
// ToolCrossDissolve: every frame of the 0.15 s change between the tempo and EQ
// tools, a tab tapped through the window.
// SheetOpenCloseMemory: resident growth over 1000 open-close cycles after 100
// to warm up. PanelOpenCloseMemory: the same for deck 1's key, BPM and
// downbeat panels, the recording panel and the loop-length list, each in a
// popover from the tools button (the effect chooser's is in effects_panel_bench).
//
// No other program draws this tree, so frame figures are also given as
// multiples of a floor measured in the same run: one cairo_paint of a flat
// frame-sized image into a frame-sized surface. Each benchmark checks that it
// timed real work: the frame presented something and showed the tool (both
// tools during the change).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Turntable.h"
#include "Classes/RecordingScreens/MXTRecordingPanelController.h"
#include "Classes/ScreenSupport/MXTToolsContainerViewController.h"
#include "Classes/ToolsScreens/MXTBPMPanelViewController.h"
#include "Classes/ToolsScreens/MXTDownbeatPanelViewController.h"
#include "Classes/ToolsScreens/MXTKeyPanelViewController.h"
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"
#include "bench/FrameFloor.h"
#include "bench/OpenCloseMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

// The application launched and active, as the deck screens ask.
class LaunchedApp : public AppDelegateState {
public:
    bool appDidFinishLaunching() const override { return true; }
};

// Deck 1's record player on the left half of a headless window, its frames
// driven by hand on a manual clock.
struct Scene {
    explicit Scene(benchmark::State& state) : home("tools-bench", {registerAllClasses}) {
        static const bool once = [] {
            setMainThreadToCurrent();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        AppDelegateState::setCurrent(&app);
        Application::shared().setApplicationState(ApplicationState::Active);
        const double scale = double(state.range(0));
        setScreenScale(scale);
        const Size points{double(state.range(1)) / scale, double(state.range(2)) / scale};
        window = make<Window>(points, scale, std::make_unique<HeadlessBackend>());
        // Each scene starts closed on its first tool: the state dictionary outlives the players.
        Ref<ObservableDictionary> stateKeys = MXTApplicationStateController::applicationUserInfo();
        for (const auto& [key, value] : Dictionary(stateKeys->dictionary())) stateKeys->removeObject(key);
        player = make<MXTTurntableViewController>(1, 0);
        player->view()->setFrame({0, 80, points.width / 2, points.height - 80});
        window->addSubview(Ref<View>(player->view()));
        player->beginAppearanceTransition(true, false);
        player->endAppearanceTransition();
        tools = player->view()->viewWithTag(MXTTurntableViewController::kToolsButtonTag);
        window->renderFrame(clock->now());
    }
    ~Scene() {
        if (player) {
            player->beginAppearanceTransition(false, false);
            player->view()->removeFromSuperview();
            player->endAppearanceTransition();
        }
        FrameClock::setMain(nullptr);
        AppDelegateState::setCurrent(nullptr);
        setScreenScale(1);
    }

    // A finger down and up on a view's centre.
    void tap(View& view) {
        const Point at = view.convertPoint({view.bounds().midX(), view.bounds().midY()}, nullptr);
        window->dispatchTouch(1, TouchPhase::Began, at);
        window->dispatchTouch(1, TouchPhase::Ended, at);
    }
    // The next frame, 1/60 s after the last.
    void frame() {
        RunLoop::main().advance(1.0 / 60);
        window->renderFrame(clock->now());
    }
    // Frames until every animation under way has ended.
    void settle() {
        for (int i = 0; i < 40; ++i) frame();
    }
    MXTToolsContainerViewController* sheet() const {
        return dynamic_cast<MXTToolsContainerViewController*>(player->toolsSheetViewController());
    }
    // The sheet on screen with its tool in this window.
    bool showsTool() const {
        MXTToolsContainerViewController* s = sheet();
        return player->isShowingTools() && s && s->selectedToolController() &&
               s->selectedToolController()->view()->window() == window.get();
    }
    int presents() const { return static_cast<HeadlessBackend&>(window->backend()).presentCount(); }
    // What the last opening lacked, for the error report.
    std::string lacking() const {
        MXTToolsContainerViewController* s = sheet();
        if (!player->isShowingTools()) return "the sheet is not showing";
        if (!s || !s->selectedToolController()) return "the sheet has no tool";
        return "the tool is not in the window";
    }

    test::TestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    LaunchedApp app;
    Ref<Window> window;
    Ref<MXTTurntableViewController> player;
    View* tools = nullptr;
};

// Touch-up on the tools button to the end of the first frame that presents
// the sheet with its tool: the flip shows the record player first, so the
// frames before it are drawn too, back to back on the manual clock.
double openToFirstFrame(Scene& scene, int& missed, int* frames = nullptr) {
    const Point at = scene.tools->convertPoint({scene.tools->bounds().midX(), scene.tools->bounds().midY()}, nullptr);
    scene.window->dispatchTouch(1, TouchPhase::Began, at);
    const auto start = bench::Clock::now();
    scene.window->dispatchTouch(1, TouchPhase::Ended, at);
    int drawn = 0;
    bool shown = false;
    while (!shown && drawn < 60) {
        const int before = scene.presents();
        scene.window->renderFrame(scene.clock->now());
        shown = scene.showsTool() && scene.presents() > before;
        ++drawn;
        if (!shown) RunLoop::main().advance(1.0 / 60);
    }
    const double ms = bench::millisecondsSince(start);
    if (!shown) ++missed;
    if (frames) *frames = drawn;
    return ms;
}

void skipFor(benchmark::State& state, const Scene& scene, const std::string& what) {
    state.SkipWithError((what + " (" + scene.lacking() + "): no real work timed").c_str());
}

void closeSheet(Scene& scene) {
    scene.tap(*scene.tools);
    scene.settle();
}

void SheetFirstOpening(benchmark::State& state) {
    Scene scene(state);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    std::vector<double> times;
    int missed = 0, frames = 0;
    for (auto _ : state) times.push_back(openToFirstFrame(scene, missed, &frames));
    state.counters["frames_drawn"] = frames;
    if (missed > 0) skipFor(state, scene, "the first frame did not show the sheet's tool");
    bench::reportFrameTimes(state, times, floorMs);
}
BENCHMARK(SheetFirstOpening)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void SheetReopening(benchmark::State& state) {
    Scene scene(state);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    int missed = 0;
    openToFirstFrame(scene, missed);
    scene.settle();
    closeSheet(scene);
    std::vector<double> times, cpuTimes;
    int frames = 0;
    for (auto _ : state) {
        const double cpu = bench::processCpuMs();
        times.push_back(openToFirstFrame(scene, missed, &frames));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        state.PauseTiming();
        scene.settle();
        closeSheet(scene);
        state.ResumeTiming();
    }
    if (missed > 0) skipFor(state, scene, "a first frame did not show the sheet's tool");
    state.counters["frames_drawn"] = frames;
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(SheetReopening)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(200)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The tab of a tool (tag 0 is every plain view's tag too).
Button* tab(MXTToolsContainerViewController& sheet, int n) {
    for (const Ref<View>& sub : sheet.toolbarView()->subviews())
        if (auto* button = dynamic_cast<Button*>(sub.get()); button && button->tag() == n) return button;
    return nullptr;
}

void ToolCrossDissolve(benchmark::State& state) {
    Scene scene(state);
    const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
    scene.tap(*scene.tools);
    scene.settle();
    MXTToolsContainerViewController* sheet = scene.sheet();
    Button *tempo = sheet ? tab(*sheet, 0) : nullptr, *eq = sheet ? tab(*sheet, 1) : nullptr;
    if (!tempo || !eq) {
        state.SkipWithError("no sheet with tempo and EQ tabs");
        return;
    }
    std::vector<double> times, cpuTimes;
    int blended = 0, changes = 0;
    const int before = scene.presents();
    for (auto _ : state) {
        scene.tap(changes++ % 2 == 0 ? *eq : *tempo);
        // The change's frames, while both tools are drawn.
        for (int i = 0; i < 30 && sheet->contentView()->subviews().size() > 1; ++i) {
            RunLoop::main().advance(1.0 / 60);
            const auto start = bench::Clock::now();
            const double cpu = bench::processCpuMs();
            scene.window->renderFrame(scene.clock->now());
            times.push_back(bench::millisecondsSince(start));
            cpuTimes.push_back(bench::processCpuMs() - cpu);
            ++blended;
        }
        state.PauseTiming();
        scene.settle();
        state.ResumeTiming();
    }
    if (blended < changes * 5 || scene.presents() == before)
        state.SkipWithError("the changes drew too few blended frames: no real work timed");
    state.counters["frames_per_change"] = double(blended) / changes;
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(ToolCrossDissolve)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(100)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void SheetOpenCloseMemory(benchmark::State& state) {
    Scene scene(state);
    int missed = 0;
    auto cycle = [&] {
        openToFirstFrame(scene, missed);
        RunLoop::main().advance(1.0);
        scene.window->renderFrame(scene.clock->now());
        scene.tap(*scene.tools);
        scene.window->renderFrame(scene.clock->now());
        RunLoop::main().advance(1.0);
        scene.window->renderFrame(scene.clock->now());
    };
    for (auto _ : state)
        if (!bench::reportOpenCloseGrowth(state, cycle)) return;
    if (missed > 0) skipFor(state, scene, "an opening did not show the sheet's tool");
}
BENCHMARK(SheetOpenCloseMemory)
    ->Args({1, 1280, 800})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// The panels the tools and the deck open, by number: the key panel, the BPM
// panel, the downbeat panel, the recording panel, the loop-length list.
Ref<ViewController> panelNumber(std::int64_t n) {
    switch (n) {
    case 0:
        return make<MXTKeyPanelViewController>(1, 0);
    case 1:
        return make<MXTBPMPanelViewController>(1, 0);
    case 2:
        return make<MXTDownbeatPanelViewController>(1, 0);
    case 3:
        return make<NavigationController>(make<MXTRecordingPanelController>());
    default:
        return make<NavigationController>(
            make<MXTLoopDurationPanelController>(MXModel::sharedMXModel().turntableNumber(1)));
    }
}

void PanelOpenCloseMemory(benchmark::State& state) {
    Scene scene(state);
    int missed = 0;
    auto cycle = [&] {
        auto popover = make<PopoverController>(panelNumber(state.range(3)));
        popover->presentFromRect(scene.tools->bounds(), scene.tools, PopoverArrowUp, false);
        scene.frame();
        if (popover->contentViewController()->view()->window() != scene.window.get()) ++missed;
        popover->dismissPopoverAnimated(false);
        scene.frame();
    };
    for (auto _ : state)
        if (!bench::reportOpenCloseGrowth(state, cycle)) return;
    if (missed > 0) state.SkipWithError("a panel was not shown in the window: no real work done");
}
BENCHMARK(PanelOpenCloseMemory)
    ->Args({1, 1280, 800, 0})
    ->Args({1, 1280, 800, 1})
    ->Args({1, 1280, 800, 2})
    ->Args({1, 1280, 800, 3})
    ->Args({1, 1280, 800, 4})
    ->ArgNames({"scale", "px_w", "px_h", "panel"})
    ->Iterations(1)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
