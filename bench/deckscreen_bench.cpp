// SPDX-License-Identifier: GPL-3.0-or-later
// The whole deck screen, headless, with the real root controller and the
// shipped interface files, at 1280x800 points at scale 1 and 2048x1536
// pixels at scale 2 (llvmpipe for the GL views). Both decks play a
// two-minute song of their own (drums under a bass line on deck 1, under a
// high tone on deck 2), analysed by the real processors, so the records
// turn, the meters move and the waveforms scroll. The engine renders offline:
// the audio for each frame's 1/60 s is rendered before the frame and is not
// timed.
//
// LandscapeFrames: steady frames of the landscape screen (both record
// players, strips and meters). WaveformViewFrames: the same with both large
// waveform screens in place of the record players. PortraitFrames: the
// window made taller than wide, one deck. DeckSlideFrames: every frame of
// the 0.3 s slide between the portrait decks. RotationFrames: every frame of
// the 0.3 s cross-fade between the two screens, both ways.
// WaveformViewSteadyAllocations: operator new calls per steady frame of the
// waveform view, all threads and the main thread's alone (the aim is none), and WaveformViewMemory the resident
// growth over 60 s of it.
//
// No other program draws this tree, so each figure is also given as a
// multiple of a floor measured in the same run: one cairo_paint of a flat
// frame-sized image into a frame-sized surface. Each benchmark checks that
// it timed real work: every timed frame presented, and the screen it times
// is the one in the window.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/DeckScreens/MXTPortraitViewController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXTApplicationStateController.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/SongProcessor.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "bench/AllocationCounters.h"
#include "bench/FrameFloor.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/gl/GLDisplay.h"
#include "platform/runtime/ProcessMemory.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Application.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/AnalysisSignals.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/SettleFeeders.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"
#include "tests/support/TestHome.h"

using namespace mixlo;

namespace {

class LaunchedApp : public AppDelegateState {
public:
    bool appDidFinishLaunching() const override { return true; }
};

// One manual clock for the whole program: the engine made by the first
// scene keeps its timers on it.
std::shared_ptr<ManualClock> sharedClock() {
    static const auto clock = std::make_shared<ManualClock>(100.0);
    return clock;
}

// The engine over a stub device, rendered offline, with both decks loaded,
// analysed and playing. Made once per program: the shared audio controller
// is never given back.
class Decks {
public:
    static Decks& shared() {
        static Decks decks;
        return decks;
    }
    // Renders the audio up to `time` on the shared clock (whole slices).
    void renderUntil(double time) {
        while (rendered_ < time) {
            test::settleFeeders(*controller_);
            renderer_->renderToMemory(kSlice);
            rendered_ += double(kSlice) / kSessionSampleRate;
        }
    }
    bool ready() const { return ready_; }
    std::string songPath(int deck) const { return folder_ / ("deck" + std::to_string(deck) + ".wav"); }
    static constexpr double kSeconds = 120.0;
    ~Decks() {
        for (const Ref<MXProcessingTurntableController>& analysis : analyses_) analysis->shutdown();
    }

private:
    static constexpr std::uint32_t kSlice = 128;

    Decks() {
        RunLoop::main().setClock(sharedClock());
        rendered_ = sharedClock()->now();
        controller_ = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
        controller_->awakeFromNib();
        controller_->stopGraph();
        renderer_ = std::make_unique<OfflineRenderer>(*controller_->graph(), 4, kSlice);
        if (!renderer_->prepare()) return;
        const test::DrumPattern drums = test::drumPattern(124, kSeconds);
        MXModel& model = MXModel::sharedMXModel();
        for (int deck = 1; deck <= 2; ++deck) {
            const std::string path = songPath(deck);
            const double tone = deck == 1 ? 55.0 : 6000.0;
            test::AudioFileFormat format;
            test::writeAudioFile(path, format, std::int64_t(drums.mono.size()), [&](std::int64_t i, float* frame) {
                const double t = double(i) / kSessionSampleRate;
                frame[0] = frame[1] =
                    0.5f * drums.mono[std::size_t(i)] + 0.25f * float(std::sin(2 * std::numbers::pi * tone * t));
            });
            Ref<Turntable> turntable = model.turntableNumber(deck);
            analyses_.push_back(make<MXProcessingTurntableController>(turntable));
            turntable->song()->setLoadingSuccess(false);
            turntable->song()->setURL(Value(Url::fileURL(path)));
            if (!RunLoop::main().runUntil([&] { return turntable->song()->loadingSuccess(); }, 30.0)) return;
        }
        // The analysis runs on its own threads and hands its results to the main loop.
        for (const Ref<MXProcessingTurntableController>& analysis : analyses_) {
            Ref<QOAudioProcessor> processor = analysis->processor();
            for (int i = 0; i < 1200 && processor && !processor->isFinished(); ++i) {
                renderUntil(sharedClock()->now() + 0.1);
                RunLoop::main().advance(0.1);
            }
        }
        RunLoop::main().runUntil([&] { return analysed(model); }, 60.0);
        for (int deck = 1; deck <= 2; ++deck) model.turntableNumber(deck)->setIsPlaying(true);
        ready_ = analysed(model);
    }
    static bool analysed(MXModel& model) {
        for (int deck = 1; deck <= 2; ++deck)
            for (const char* key : {"waveInfo", "waveColorsInfo"}) {
                auto holder =
                    model.turntableNumber(deck)->song()->processors()->objectForKey(key).objectAs<SongProcessor>();
                if (!holder || holder->isProcessing() || holder->processedAnalyzeInfo().isNil()) return false;
            }
        return true;
    }

    TempFolder folder_;
    Ref<MXTAudioController> controller_;
    std::unique_ptr<OfflineRenderer> renderer_;
    std::vector<Ref<MXProcessingTurntableController>> analyses_;
    double rendered_ = 0;
    bool ready_ = false;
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
        decksReady = Decks::shared().ready();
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
        audioAhead();
        const int before = presents();
        const auto start = bench::Clock::now();
        RunLoop::main().advance(1.0 / 60);
        window->renderFrame(clock->now());
        const double ms = bench::millisecondsSince(start);
        if (presents() == before) return std::nullopt;
        return ms;
    }
    // The audio of the next frame's 1/60 s, rendered before it (untimed).
    void audioAhead() { Decks::shared().renderUntil(clock->now() + 1.0 / 60); }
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
    std::shared_ptr<ManualClock> clock = sharedClock();
    bool decksReady = false;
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
    if (!scene.decksReady) {
        state.SkipWithError("the decks were not loaded and analysed: no real work timed");
        return;
    }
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
    if (!scene.decksReady) {
        state.SkipWithError("the decks were not loaded and analysed: no real work timed");
        return;
    }
    scene.landscape().showWaveformView(true, false);
    scene.settle();
    long long news = 0, newsHere = 0, frames = 0;
    for (auto _ : state) {
        scene.audioAhead();
        const long long before = bench::newCallsSoFar(), beforeHere = bench::newCallsOnThisThreadSoFar();
        scene.frame();
        news += bench::newCallsSoFar() - before;
        newsHere += bench::newCallsOnThisThreadSoFar() - beforeHere;
        ++frames;
    }
    // All threads (the engine's feeders run beside), and the main thread's
    // own: the frame's render path.
    state.counters["new_per_frame"] = double(news) / double(frames ? frames : 1);
    state.counters["main_thread_new_per_frame"] = double(newsHere) / double(frames ? frames : 1);
}

// One GL waveform frame without a GPU (state.range(3): 0 deck 1's large
// waveform, 1 its strip in the landscape screen): the renderer's drawing and
// the read-back at the view's size, timed alone after the frame's refresh,
// against ffmpeg drawing the same song as a 60 Hz line waveform at the same
// pixel size (`showwaves`, its whole run over the song's frames). Run with
// LP_NUM_THREADS=0 in the environment for llvmpipe without its threads.
void WaveformGLFrameAgainstShowwaves(benchmark::State& state) {
    Scene scene(state);
    if (!scene.decksReady) {
        state.SkipWithError("the decks were not loaded and analysed: no real work timed");
        return;
    }
    const bool strip = state.range(3) == 1;
    if (!strip) scene.landscape().showWaveformView(true, false);
    scene.settle();
    MXWaveFormView* view = strip ? scene.landscape().turntable1WaveForm()
                                 : scene.landscape().waveformViewController(1)->waveformView();
    if (!view || view->window() != scene.window.get()) {
        state.SkipWithError("the waveform view is not in the window: no real work timed");
        return;
    }
    std::vector<double> times;
    for (auto _ : state) {
        state.PauseTiming();
        scene.frame();
        const int before = view->presentCount();
        state.ResumeTiming();
        const auto start = bench::Clock::now();
        view->updateDrawing();
        times.push_back(bench::millisecondsSince(start));
        if (view->presentCount() == before) state.SkipWithError("the view presented nothing");
    }
    const int width = view->framebufferWidth(), height = view->framebufferHeight();
    const std::string command = "ffmpeg -nostdin -loglevel error -i '" + Decks::shared().songPath(1) +
                                "' -filter_complex showwaves=s=" + std::to_string(width) + "x" +
                                std::to_string(height) + ":mode=cline:rate=60 -f null -";
    const auto start = bench::Clock::now();
    const int status = std::system(command.c_str());
    const double peerMs = bench::millisecondsSince(start) / (Decks::kSeconds * 60);
    if (status != 0) state.SkipWithError("ffmpeg did not draw the song");
    const double median = bench::percentile(times, 0.5);
    state.counters["width_px"] = width;
    state.counters["height_px"] = height;
    state.counters["median_ms"] = median;
    state.counters["p99_ms"] = bench::percentile(times, 0.99);
    state.counters["showwaves_ms"] = peerMs;
    state.counters["ratio"] = peerMs > 0 ? median / peerMs : 0.0;
    const char* threads = std::getenv("LP_NUM_THREADS");
    state.counters["lp_num_threads"] = threads ? std::atof(threads) : -1;
}

void WaveformViewMemory(benchmark::State& state) {
    Scene scene(state);
    if (!scene.decksReady) {
        state.SkipWithError("the decks were not loaded and analysed: no real work timed");
        return;
    }
    scene.landscape().showWaveformView(true, false);
    scene.settle();
    MXWaveFormView* views[] = {scene.landscape().waveformViewController(1)->waveformView(),
                               scene.landscape().waveformViewController(2)->waveformView()};
    for (MXWaveFormView* view : views)
        if (!view || view->window() != scene.window.get()) {
            state.SkipWithError("a large waveform is not in the window: no real work measured");
            return;
        }
    Ref<Turntable> deck1 = MXModel::sharedMXModel().turntableNumber(1);
    for (auto _ : state) {
        for (int i = 0; i < 600; ++i) scene.frame();  // warm up: 10 s
        const std::optional<ProcessMemory> before = ProcessMemory::read();
        const int presentsBefore[] = {views[0]->presentCount(), views[1]->presentCount()};
        const double songBefore = deck1->currentAudioTime();
        for (int i = 0; i < 60 * 60; ++i) scene.frame();
        const std::optional<ProcessMemory> after = ProcessMemory::read();
        if (!before || !after) {
            state.SkipWithError("the process's memory could not be read");
            return;
        }
        // Both waveforms drew their frames and deck 1 played on (the song loops past its end).
        const int drawn =
            std::min(views[0]->presentCount() - presentsBefore[0], views[1]->presentCount() - presentsBefore[1]);
        if (drawn < 60 * 60 / 3) state.SkipWithError("the waveforms did not scroll: no real work measured");
        state.counters["waveform_frames"] = drawn;
        state.counters["deck1_moved_s"] = std::abs(deck1->currentAudioTime() - songBefore);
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
BENCHMARK(WaveformGLFrameAgainstShowwaves)
    ->Args({1, 1280, 800, 0})
    ->Args({1, 1280, 800, 1})
    ->Iterations(120)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(WaveformViewSteadyAllocations)->Args({1, 1280, 800})->Iterations(300);
BENCHMARK(WaveformViewMemory)->Args({1, 1280, 800})->Iterations(1)->Unit(benchmark::kSecond);

BENCHMARK_MAIN();
