// SPDX-License-Identifier: GPL-3.0-or-later
// Frames of the pressure peek over a group list of 1 000 media objects,
// headless at 1280x800 points at scale 1 (and 2048x1536 pixels at scale 2),
// against the floor of one cairo_paint of a flat frame-sized image in the
// same run, where touches carry a pressure:
// - appear: a firm press on a row, the card made, its item loaded, and the
//   frame that first shows it over the dim (the release between samples is
//   not timed);
// - held: the finger held on the card while the preview plays, the card
//   refreshed from the player (its slider and times move each frame) and
//   the frame composed.
#include <benchmark/benchmark.h>

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "bench/LibraryScreensStage.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace {

using namespace mixlo;

constexpr int kObjects = 1000;
constexpr const char* kLayoutKey = "itunesMediaContentLayout";

class PeekObject : public QUCMediaObject {
    MIXLO_OBJECT(PeekObject)
public:
    explicit PeekObject(int i = 0) {
        setIdentifier("object-" + std::to_string(i));
        setName("Song " + std::to_string(i));
        setAttributes(Dictionary{{"artist", Value("Artist " + std::to_string(i % 97))},
                                 {"duration", Value(180.0 + i % 120)},
                                 {"bpm", Value(100.0 + i % 40)}});
    }
};
MIXLO_DEFINE_CLASS(PeekObject, QUCMediaObject) {}

// Plays at once and moves on by one frame each time it is asked.
class FramePlayer : public PVMediaAudioPlayer {
public:
    void loadItem(Ref<PVMediaAudioPlayerItem> item) override {
        setCurrentItem(std::move(item));
        setState(Playing);
    }
    void unloadCurrentItem() override {
        setCurrentItem(nullptr);
        setState(Unloaded);
    }
    double duration() const override { return 215.7; }
    double currentTime() const override { return time_ += 1.0 / 60; }
    void setTime(double seconds) override { time_ = seconds; }

private:
    mutable double time_ = 0;
};

void PeekCardFrames(benchmark::State& state, bool held) {
    const bool hadPressure = screenHasForceTouch();
    setScreenHasForceTouch(true);
    {
        bench::LibraryScreensStage stage(state);
        auto player = make<FramePlayer>();
        PVMediaAudioPlayer::setSharedPlayer(player);
        UserDefaults::standard().setObject(Value(std::int64_t(0)), kLayoutKey);
        Array content;
        for (int i = 0; i < kObjects; ++i) content.push_back(Value(make<PeekObject>(i)));
        auto presentation = make<QUCMediaGroupPresentation>();
        presentation->setContent(content);
        auto screen = make<PVTMediaGroupViewController>();
        screen->setMediaGroupPresentation(presentation);
        stage.window->setRootViewController(screen);
        stage.settle();
        const double floorMs = bench::floorMedianMs(int(state.range(1)), int(state.range(2)));
        const Point row = screen->tableView().convertPoint({400, 200}, nullptr);
        Window& window = *stage.window;
        std::vector<double> times, cpuTimes;
        int shown = 0, dirty = 0;
        if (held) {
            window.dispatchTouch(1, TouchPhase::Began, row, 0.2);
            window.dispatchTouch(1, TouchPhase::Moved, row, 0.6);
            stage.frame();
        }
        for (auto _ : state) {
            const auto start = bench::Clock::now();
            const double cpu = bench::processCpuMs();
            if (held) {
                // The card's 0.5-s refresh, every frame here: the worst a held peek asks.
                NotificationCenter::defaultCenter().post(kPVMediaAudioPlayerStateDidChangeNotification, player.get());
            } else {
                window.dispatchTouch(1, TouchPhase::Began, row, 0.2);
                window.dispatchTouch(1, TouchPhase::Moved, row, 0.6);
            }
            if (window.needsFrame()) ++dirty;
            bench::nextRefresh();
            times.push_back(bench::millisecondsSince(start));
            cpuTimes.push_back(bench::processCpuMs() - cpu);
            if (player->currentItem()) ++shown;
            if (!held) {
                window.dispatchTouch(1, TouchPhase::Ended, row, 0);
                stage.frame();
            }
        }
        if (held) window.dispatchTouch(1, TouchPhase::Ended, row, 0);
        if (shown != int(times.size())) state.SkipWithError("a press showed no card: no real work was timed");
        if (dirty < int(times.size()) * 9 / 10)
            state.SkipWithError("most frames changed nothing: no real work was timed");
        bench::reportFrameTimes(state, times, floorMs);
        bench::reportCpuTimes(state, cpuTimes);
        state.counters["changed_frames"] = dirty;
        state.counters["objects"] = kObjects;
        UserDefaults::standard().removeObject(kLayoutKey);
        PVMediaAudioPlayer::setSharedPlayer(nullptr);
    }
    setScreenHasForceTouch(hadPressure);
}
BENCHMARK_CAPTURE(PeekCardFrames, appear, false)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(300)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(PeekCardFrames, held, true)
    ->Args({1, 1280, 800})
    ->Args({2, 2048, 1536})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
