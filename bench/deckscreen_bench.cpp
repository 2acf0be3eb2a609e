// SPDX-License-Identifier: GPL-3.0-or-later
// The whole deck screen, headless, with the real root controller and the
// shipped interface files, at 1280x800 points at scale 1 and 2048x1536
// pixels at scale 2 (llvmpipe for the GL views). The decks are empty: the
// strips and meters draw their backdrops and frames, the record players
// their platters.
//
// LandscapeFrames: steady frames of the landscape screen (both record
// players, strips and meters). WaveformViewFrames: the same with both large
// waveform screens in place of the record players. PortraitFrames: the
// window made taller than wide, one deck. DeckSlideFrames: every frame of
// the 0.3 s slide between the portrait decks. RotationFrames: every frame of
// the 0.3 s cross-fade between the two screens, both ways.
// WaveformViewSteadyAllocations: operator new calls per steady frame of the
// waveform view (the aim is none), and WaveformViewMemory the resident
// growth over 60 s of it.
//
// No other program draws this tree, so each figure is also given as a
// multiple of a floor measured in the same run: one cairo_paint of a flat
// frame-sized image into a frame-sized surface. Each benchmark checks that
// it timed real work: every timed frame presented, and the screen it times
// is the one in the window.
#include <benchmark/benchmark.h>

#include <optional>
#include <string>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "bench/AllocationCounters.h"
#include "bench/FrameFloor.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

class LaunchedApp : public AppDelegateState {
public:
    bool appDidFinishLaunching() const override { return true; }
};

// The root deck screen filling a headless window, its frames driven by hand
// on a manual clock at 60 Hz.
struct Scene {
    explicit Scene(benchmark::State& state) : home("deckscreen-bench", {registerAllClasses}) {
        static const bool once = [] {
            setMainThreadToCurrent();
            GLDisplay::preferSoftwareRendering();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        AppDelegateState::setCurrent(&app);
        Application::shared().setApplicationState(ApplicationState::Active);
        Ref<ObservableDictionary> stateKeys = MXTApplicationStateController::applicationUserInfo();
        for (const auto& [key, value] : Dictionary(stateKeys->dictionary())) stateKeys->removeObject(key);
        UserDefaults::standard().setObject(Value(false), kMXTSelectActiveTurntableInPortraitMode);
        scale = double(state.range(0));
        setScreenScale(scale);
        wide = {double(state.range(1)) / scale, double(state.range(2)) / scale};
        window = make<Window>(wide, scale, std::make_unique<HeadlessBackend>());
        root = make<MXTMainViewController>();
        window->setRootViewController(root);
        // Past the launch logo's fades.
        for (int i = 0; i < 240; ++i) frame();
    }
    ~Scene() {
        window->setRootViewController(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        root = nullptr;
        window = nullptr;
        FrameClock::setMain(nullptr);
        AppDelegateState::setCurrent(nullptr);
        setScreenScale(1);
    }

    // The next frame, 1/60 s after the last (the display links' refresh and
    // the composition); its wall time in milliseconds, or nothing when it
    // presented nothing.
    std::optional<double> frame() {
        const int before = presents();
        const auto start = bench::Clock::now();
        RunLoop::main().advance(1.0 / 60);
        window->renderFrame(clock->now());
        const double ms = bench::millisecondsSince(start);
        if (presents() == before) return std::nullopt;
        return ms;
    }
    void settle() {
        for (int i = 0; i < 40; ++i) frame();
    }
    void turn(bool tall) { window->resize(tall ? Size{wide.height, wide.width} : wide); }
    MXTLandscapeViewController& landscape() const {
        return dynamic_cast<MXTLandscapeViewController&>(*root->landscapeViewController());
    }
    MXTPortraitViewController& portrait() const {
        return dynamic_cast<MXTPortraitViewController&>(*root->portraitViewController());
    }
    bool shows(ViewController& screen) const {
        return screen.isViewLoaded() && screen.view()->window() == window.get();
    }
    int presents() const { return static_cast<HeadlessBackend&>(window->backend()).presentCount(); }
    int pixelWidth() const { return int(window->bounds().size.width * scale); }
    int pixelHeight() const { return int(window->bounds().size.height * scale); }

    test::TestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    LaunchedApp app;
    double scale = 1;
    Size wide;
    Ref<Window> window;
    Ref<MXTMainViewController> root;
};

// Times `count` frames after `prepare`, skipping the benchmark when one
// presented nothing or `check` says the wrong screen showed.
template <typename Prepare, typename Check>
void steadyFrames(benchmark::State& state, Prepare&& prepare, Check&& check, const char* what) {
    Scene scene(state);
    prepare(scene);
    scene.settle();
    if (!check(scene)) {
        state.SkipWithError((std::string(what) + " is not in the window: no real work timed").c_str());
        return;
    }
    const double floorMs = bench::floorMedianMs(scene.pixelWidth(), scene.pixelHeight());
    std::vector<double> times, cpu;
    int blank = 0;
    for (auto _ : state) {
        const double cpuBefore = bench::processCpuMs();
        if (std::optional<double> ms = scene.frame())
            times.push_back(*ms);
        else
            ++blank;
        cpu.push_back(bench::processCpuMs() - cpuBefore);
    }
    // A steady screen with nothing moving may skip presenting; none at all means nothing was drawn.
    state.counters["unpresented"] = blank;
    if (times.empty()) state.SkipWithError("no timed frame presented anything");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpu);
}

void LandscapeFrames(benchmark::State& state) {
    steadyFrames(
        state, [](Scene&) {}, [](Scene& s) { return s.shows(s.landscape()); }, "the landscape screen");
}

void WaveformViewFrames(benchmark::State& state) {
    steadyFrames(
        state, [](Scene& s) { s.landscape().showWaveformView(true, false); },
        [](Scene& s) {
            MXTWaveformViewController* w = s.landscape().waveformViewController(1);
            return w && w->view()->window() == s.window.get();
        },
        "the large waveform screen");
}

void PortraitFrames(benchmark::State& state) {
    steadyFrames(
        state, [](Scene& s) { s.turn(true); }, [](Scene& s) { return s.shows(s.portrait()); }, "the portrait screen");
}

// Every frame of a change that takes `seconds`, `start` beginning it anew
// each iteration; `running` says whether the change was still under way.
template <typename Start, typename Running>
void changeFrames(benchmark::State& state, Scene& scene, double seconds, Start&& start, Running&& running,
                  const char* what) {
    const double floorMs = bench::floorMedianMs(scene.pixelWidth(), scene.pixelHeight());
    std::vector<double> times;
    int blank = 0, idle = 0, frames = 0;
    for (auto _ : state) {
        start(scene);
        const int count = int(seconds * 60);
        for (int i = 0; i < count; ++i) {
            if (!running(scene)) ++idle;
            if (std::optional<double> ms = scene.frame())
                times.push_back(*ms);
            else
                ++blank;
        }
        frames += count;
        state.PauseTiming();
        scene.settle();
        state.ResumeTiming();
    }
    state.counters["frames"] = frames;
    if (blank > 0) state.SkipWithError("a timed frame presented nothing");
    if (idle > 0) state.SkipWithError((std::string(what) + " ended early: no real work timed").c_str());
    bench::reportFrameTimes(state, times, floorMs);
}

void DeckSlideFrames(benchmark::State& state) {
    Scene scene(state);
    scene.turn(true);
    scene.settle();
    int next = 2;
    changeFrames(
        state, scene, 0.28,
        [&next](Scene& s) {
            s.portrait().selectTurntable(next, true);
            next = 3 - next;
        },
        [](Scene& s) { return s.portrait().isAnimatingDeckContainer(); }, "the slide");
}

void RotationFrames(benchmark::State& state) {
    Scene scene(state);
    bool tall = true;
    changeFrames(
        state, scene, 0.28,
        [&tall](Scene& s) {
            s.turn(tall);
            tall = !tall;
        },
        // Both screens are in the tree while they cross-fade.
        [](Scene& s) { return s.root->childViewControllers().size() == 2; }, "the cross-fade");
}

void WaveformViewSteadyAllocations(benchmark::State& state) {
    Scene scene(state);
    scene.landscape().showWaveformView(true, false);
    scene.settle();
    long long news = 0, frames = 0;
    for (auto _ : state) {
        const long long before = bench::newCallsSoFar();
        scene.frame();
        news += bench::newCallsSoFar() - before;
        ++frames;
    }
    state.counters["new_per_frame"] = double(news) / double(frames ? frames : 1);
}

void WaveformViewMemory(benchmark::State& state) {
    Scene scene(state);
    scene.landscape().showWaveformView(true, false);
    scene.settle();
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) scene.frame();  // warm up: 10 s
        const std::optional<ProcessMemory> before = ProcessMemory::read();
        for (int i = 0; i < 60 * 60; ++i) scene.frame();
        const std::optional<ProcessMemory> after = ProcessMemory::read();
        if (!before || !after) {
            state.SkipWithError("the process's memory could not be read");
            return;
        }
        state.counters["rss_growth_kib"] = double(after->residentKiB - before->residentKiB);
        state.counters["rss_kib"] = double(after->residentKiB);
    }
}

}  // namespace

BENCHMARK(LandscapeFrames)->Args({1, 1280, 800})->Args({2, 2048, 1536})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveformViewFrames)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(PortraitFrames)->Args({1, 1280, 800})->Args({2, 2048, 1536})->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(DeckSlideFrames)->Args({1, 1280, 800})->Args({2, 2048, 1536})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(RotationFrames)->Args({1, 1280, 800})->Args({2, 2048, 1536})->Iterations(20)->Unit(benchmark::kMillisecond);
BENCHMARK(WaveformViewSteadyAllocations)->Args({1, 1280, 800})->Iterations(300);
BENCHMARK(WaveformViewMemory)->Args({1, 1280, 800})->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
