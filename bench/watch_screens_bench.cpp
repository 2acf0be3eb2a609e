// SPDX-License-Identifier: GPL-3.0-or-later
// Frame times of the watch's pages at 312x390 px (scale 2), each frame
// bringing something new in: a deck's status as the phone sends it while
// playing (time, ring), or a page sliding in. The floor, measured in the same
// run, is one cairo_paint of a frame-sized image.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "bench/FrameFloor.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/TempFolder.h"
#include "watch/Extension/MXAWModel.h"
#include "watch/Messages/MXAWMessageChannel.h"
#include "watch/Screens/WatchPagesController.h"
#include "watch/Screens/WatchScreenClasses.h"

namespace {

using namespace mixlo;
using namespace mixlo::watch;

constexpr int kWidth = 312, kHeight = 390;

// The pages in a headless window, fed by a phone channel of this process.
struct Stage {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    TempFolder temp;
    std::unique_ptr<MXAWMessageChannel> phone;
    Ref<MXAWModel> model;
    Ref<Window> window;
    Ref<WatchPagesController> pages;
    bool ok = false;

    Stage() {
        static const bool once = [] {
            setMainThreadToCurrent();
            registerWatchScreens();
            return true;
        }();
        (void)once;
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(2);
        const std::string folder = temp / "run";
        phone = MXAWMessageChannel::openPhone(folder, {"MXTransition"}, [](const Dictionary&, const auto&) {});
        model = make<MXAWModel>(folder, temp / "watch-defaults.plist", temp / "MediaIndex.sqlite");
        ok = phone && RunLoop::main().runUntil([&] { return phone->isConnected(); }, 20.0);
        MXAWInterfaceController::setModel(model.get());
        window = make<Window>(Size{kWidth / 2.0, kHeight / 2.0}, 2.0, std::make_unique<HeadlessBackend>());
        pages = make<WatchPagesController>(Size{kWidth / 2.0, kHeight / 2.0});
        window->setRootViewController(pages);
        window->renderFrame(clock->now());
    }
    ~Stage() {
        window->setRootViewController(nullptr);
        pages = nullptr;
        model->close();
        MXAWInterfaceController::setModel(nullptr);
        FrameClock::setMain(nullptr);
    }
    // Stores a message at the phone and runs the watch until it has it.
    void phoneStores(const std::string& identifier, const Dictionary& contents) {
        phone->storeMessage(identifier, contents);
        RunLoop::main().runUntil(
            [&] {
                std::optional<Dictionary> held = model->messageChannel()->readMessage(identifier);
                return held && *held == contents;
            },
            20.0);
    }
    int presented() const { return static_cast<HeadlessBackend&>(window->backend()).presentCount(); }
};

// A playing deck's page: every frame shows the next second of the song.
void DeckPagePlaying(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no link between the phone and the watch");
        return;
    }
    stage.pages->showPage(0, false);
    stage.phoneStores("turntableSongInfo1",
                      Dictionary{{"currentSong", Value(Dictionary{{"songID", Value("1")},
                                                                  {"name", Value("Bench Tone")},
                                                                  {"artist", Value("Bench Artist")},
                                                                  {"duration", Value(300.0f)}})}});
    const double floor = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times;
    int second = 0, missed = 0;
    for (auto _ : state) {
        state.PauseTiming();
        ++second;
        stage.phoneStores(
            "turntableStatus1",
            Dictionary{{"playing", Value(true)},
                       {"currentTime", Value(float(second % 300))},
                       {"currentDisplayTime", Value(std::to_string(second / 60) + ":" + std::to_string(second % 60))},
                       {"bpm", Value(float(120 + second % 10))}});
        const int before = stage.presented();
        state.ResumeTiming();
        const auto start = bench::Clock::now();
        stage.window->renderFrame(stage.clock->now());
        times.push_back(bench::millisecondsSince(start));
        missed += stage.presented() == before;
    }
    if (missed) state.SkipWithError("a frame brought nothing new");
    bench::reportFrameTimes(state, times, floor);
}
BENCHMARK(DeckPagePlaying)->Iterations(1000)->Unit(benchmark::kMillisecond);

// Pages sliding over 0.3 s, one 60-Hz frame at a time.
void PagesSliding(benchmark::State& state) {
    Stage stage;
    if (!stage.ok) {
        state.SkipWithError("no link between the phone and the watch");
        return;
    }
    const double floor = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times;
    int frame = 0;
    const int before = stage.presented();
    for (auto _ : state) {
        state.PauseTiming();
        // A new slide every 20 frames; the 18 frames of its 0.3 s each move the pages.
        if (frame++ % 20 == 0) stage.pages->showPage(stage.pages->currentPage() == 1 ? 0 : 1, true);
        stage.clock->set(stage.clock->now() + 1.0 / 60);
        state.ResumeTiming();
        const auto start = bench::Clock::now();
        stage.window->renderFrame(stage.clock->now());
        times.push_back(bench::millisecondsSince(start));
    }
    if (stage.presented() - before < frame * 17 / 20)
        state.SkipWithError("the slides drew fewer frames than they last");
    bench::reportFrameTimes(state, times, floor);
}
BENCHMARK(PagesSliding)->Iterations(1000)->Unit(benchmark::kMillisecond);

}  // namespace
