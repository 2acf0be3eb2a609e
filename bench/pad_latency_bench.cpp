// SPDX-License-Identifier: GPL-3.0-or-later
// A sampler pad pressed on screen, from the touch dispatched through the
// window onto the pad panel's pad 1 to the first slice that plays its burst,
// beside its peer in the same run: the action model's "sampler.player1.playing"
// written directly. Slices are 128 frames; 1 = the first slice not yet
// rendered when the press came.
//
// OfflinePress: the engine pulled offline, MIXLO_PAD_PRESSES (1000) presses
// each way at a random phase of the main loop's clock within a slice: how
// many were heard in exactly the next slice (screen_exact_1, keypath_exact_1;
// the run reports an error unless all were, or unless every press was heard).
//
// PacedPress: the engine at real-time pace on the tapped null device with the
// real feeder threads, presses at random points of a slice: p50/p99/max slices
// for the screen and the key path, and the screen's extra p50.
//
// MainThreadCost: the main thread's time from the touch's dispatch to the
// action (a press and its release), against the plain key-path writes; each
// press must have set the pad playing, or the run reports an error.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/App/AllClasses.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Sampler/QOAudioSamplerContainer.h"
#include "Classes/Sampler/QOCAAudioSampler.h"
#include "Classes/SamplerScreens/MXTSamplerViewController.h"
#include "bench/ActionsBench.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Window.h"
#include "platform/ui/WindowBackend.h"
#include "tests/support/TappedNullDevice.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;
using test::TappedNullDevice;

constexpr std::uint32_t kSlice = 128;

int presses() {
    const char* text = std::getenv("MIXLO_PAD_PRESSES");
    const int n = text ? std::atoi(text) : 0;
    return n > 0 ? n : 1000;
}

double percentile(std::vector<double> values, double p) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(std::ceil(p * static_cast<double>(values.size()))) - 1;
    return values[std::min(i, values.size() - 1)];
}

// The landscape pad panel in a headless window, made by class name as the
// deck screens make it; pad 1 is pressed and released by touches.
class PadScreen {
public:
    PadScreen() {
        registerAllClasses();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        window_ = make<Window>(Size{1024, 768}, 1, std::make_unique<HeadlessBackend>());
        Ref<MXTAbstractDeckToolViewController> made =
            MXTAbstractDeckToolViewController::makeDeckTool("MXTSamplerViewController", 0, 0);
        panel_ = Ref<MXTSamplerViewController>(dynamic_cast<MXTSamplerViewController*>(made.get()));
        if (!panel_) return;
        window_->addSubview(Ref<View>(panel_->view()));
        panel_->beginAppearanceTransition(true, false);
        panel_->endAppearanceTransition();
        if (View* pad = panel_->view()->viewWithTag(MXTSamplerViewController::kPadTagBase + 1))
            centre_ = pad->convertPoint({pad->bounds().midX(), pad->bounds().midY()}, nullptr), ready_ = true;
    }
    ~PadScreen() {
        if (!panel_) return;
        panel_->beginAppearanceTransition(false, false);
        panel_->view()->removeFromSuperview();
        panel_->endAppearanceTransition();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr);
    }
    bool ready() const { return ready_; }
    void press() { window_->dispatchTouch(1, TouchPhase::Began, centre_); }
    void release() { window_->dispatchTouch(1, TouchPhase::Ended, centre_); }

private:
    Ref<Window> window_;
    Ref<MXTSamplerViewController> panel_;
    Point centre_;
    bool ready_ = false;
};

// The two ways of pressing pad 1, each with its release.
struct Way {
    const char* name;
    std::function<void()> press, release;
};
std::vector<Way> ways(PadScreen& screen) {
    return {
        {"screen", [&screen] { screen.press(); }, [&screen] { screen.release(); }},
        {"keypath", [] { bench::writeAction("sampler.player1.playing", 127); },
         [] { bench::writeAction("sampler.player1.playing", 0); }},
    };
}

// Gives pad 1's feeder the moment it needs before a slice, as a real-time
// slice's milliseconds would: offline the graph is pulled as fast as it renders.
void settlePad(MXTAudioController& controller) {
    const Ref<QOAudioSamplerContainer>& container = controller.samplerContainer();
    if (!container) return;
    const auto deadline = Clock::now() + std::chrono::milliseconds(500);
    for (const Ref<QOAbstractAudioSampler>& deck : container->audioSamplers())
        for (const Ref<QOAudioFilePlayer>& player : deck->players())
            while (player->playing() && player->numFramesReady() < std::min<std::int64_t>(4096, player->frameCount()) &&
                   Clock::now() < deadline) {
                player->wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
}

bool audible(const std::vector<std::vector<float>>& slice) {
    for (const std::vector<float>& channel : slice)
        if (std::any_of(channel.begin(), channel.end(), [](float v) { return std::fabs(v) > 1e-4f; })) return true;
    return false;
}

void OfflinePress(benchmark::State& state) {
    bench::registerActionBenchClasses();
    test::EngineTestHome home;
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    controller->stopGraph();
    OfflineRenderer renderer(*controller->graph(), 4, kSlice);
    const int n = presses();
    std::string failed;
    {
        bench::ActionRig rig(home);
        PadScreen screen;
        if (!renderer.prepare() || !rig.ready() || !screen.ready()) failed = "the engine, the pad or its screen";
        std::mt19937 random(31);
        std::uniform_real_distribution<double> phase(0.0, kSlice / kSessionSampleRate);
        SamplePlayer& pad = *bench::djModel().sampler()->playerNumber(1);
        for (auto _ : state) {
            if (!failed.empty()) break;
            for (const Way& way : ways(screen)) {
                int exact = 0, heard = 0;
                for (int k = 0; k < n; ++k) {
                    // Silence first: the pad stopped and its release heard.
                    for (int s = 0; s < 2; ++s) {
                        renderer.renderToMemory(kSlice);
                        RunLoop::main().advance(kSlice / kSessionSampleRate);
                    }
                    RunLoop::main().advance(phase(random));
                    way.press();
                    for (int slice = 1; slice <= 32; ++slice) {
                        settlePad(*controller);
                        const bool sound = audible(renderer.renderToMemory(kSlice));
                        RunLoop::main().advance(kSlice / kSessionSampleRate);
                        if (!sound) continue;
                        ++heard;
                        exact += slice == 1;
                        break;
                    }
                    way.release();
                    pad.setPlaying(false);
                }
                state.counters[std::string(way.name) + "_exact_1"] = exact;
                if (heard < n && failed.empty())
                    failed = std::string(way.name) + ": " + std::to_string(n - heard) + " presses never heard";
                else if (exact < n && failed.empty())
                    failed =
                        std::string(way.name) + ": " + std::to_string(n - exact) + " presses not in the next slice";
            }
        }
    }
    controller = nullptr;
    RunLoop::main().setClock(std::make_shared<SystemClock>());
    state.SetLabel(std::to_string(n) + " presses each way");
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}
BENCHMARK(OfflinePress)->Iterations(1)->Unit(benchmark::kMillisecond);

// Waits until the last slices were silent (the pad stopped); false after two seconds.
bool waitSilent(const TappedNullDevice& device, std::vector<float>& heard) {
    const auto deadline = Clock::now() + std::chrono::seconds(2);
    for (std::uint64_t last = device.slicesRendered() + 6; Clock::now() < deadline; ++last) {
        if (!test::pumpUntilRendered(device, last)) return false;
        if (device.copy(last - 4, last, heard) &&
            std::all_of(heard.begin(), heard.end(), [](float v) { return v == 0.0f; }))
            return true;
    }
    return false;
}

void PacedPress(benchmark::State& state) {
    bench::registerActionBenchClasses();
    test::EngineTestHome home;
    auto device = make<TappedNullDevice>(4, 0);
    auto controller = make<MXTAudioController>(nullptr, device);
    controller->awakeFromNib();  // starts the graph on the device
    const int n = presses();
    std::string failed;
    {
        bench::ActionRig rig(home);
        PadScreen screen;
        if (!device->isRunning() || !rig.ready() || !screen.ready()) failed = "the engine, the pad or its screen";
        std::mt19937 random(32);
        std::uniform_int_distribution<Clock::rep> phase(0, TappedNullDevice::slicePeriod().count());
        SamplePlayer& pad = *bench::djModel().sampler()->playerNumber(1);
        std::vector<float> heard;
        for (auto _ : state) {
            if (!failed.empty()) break;
            std::vector<std::vector<double>> slices(2);
            int misses = 0, unsteady = 0;
            // Interleaved, so both ways meet the same machine.
            for (int k = 0; k < 2 * n; ++k) {
                const Way way = ways(screen)[static_cast<std::size_t>(k % 2)];
                if (!waitSilent(*device, heard)) {
                    ++unsteady;
                    continue;
                }
                test::pumpUntil(Clock::now() + Clock::duration(phase(random)));
                const std::uint64_t first = device->slicesRendered();
                way.press();
                std::int64_t at = -1;
                if (test::pumpUntilRendered(*device, first + 32) && device->copy(first, first + 32, heard)) {
                    const auto loud = std::find_if(heard.begin(), heard.end(), [](float v) { return v != 0.0f; });
                    if (loud != heard.end()) at = (loud - heard.begin()) / kSlice + 1;
                }
                way.release();
                pad.setPlaying(false);
                if (at < 0)
                    ++misses;
                else
                    slices[static_cast<std::size_t>(k % 2)].push_back(static_cast<double>(at));
            }
            if (misses + unsteady > 0)
                failed = std::to_string(misses) + " presses not heard, " + std::to_string(unsteady) +
                         " without silence before";
            const char* names[] = {"screen", "keypath"};
            for (std::size_t w = 0; w < 2; ++w) {
                state.counters[std::string(names[w]) + "_p50"] = percentile(slices[w], 0.50);
                state.counters[std::string(names[w]) + "_p99"] = percentile(slices[w], 0.99);
                state.counters[std::string(names[w]) + "_max"] = percentile(slices[w], 1.0);
            }
            state.counters["screen_extra_p50"] = percentile(slices[0], 0.5) - percentile(slices[1], 0.5);
            state.SetIterationTime(1.0);
        }
        state.counters["xruns"] = static_cast<double>(device->xrunCount());
    }
    controller->stopGraph();
    controller = nullptr;
    state.SetLabel(std::to_string(n) + " presses each way");
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}
BENCHMARK(PacedPress)->UseManualTime()->Iterations(1);

void MainThreadCost(benchmark::State& state) {
    bench::registerActionBenchClasses();
    test::EngineTestHome home;
    auto controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    controller->stopGraph();
    const int n = presses();
    std::string failed;
    {
        bench::ActionRig rig(home);
        PadScreen screen;
        if (!rig.ready() || !screen.ready()) failed = "the pad or its screen";
        SamplePlayer& pad = *bench::djModel().sampler()->playerNumber(1);
        for (auto _ : state) {
            if (!failed.empty()) break;
            std::vector<double> seconds(2, 0.0);
            int played = 0;
            for (int k = 0; k < 2 * n; ++k) {
                const Way way = ways(screen)[static_cast<std::size_t>(k % 2)];
                const auto start = Clock::now();
                way.press();
                const bool playing = pad.playing();
                way.release();
                seconds[static_cast<std::size_t>(k % 2)] += std::chrono::duration<double>(Clock::now() - start).count();
                played += playing;
                pad.setPlaying(false);
                RunLoop::main().runOnce();
            }
            if (played < 2 * n) failed = std::to_string(2 * n - played) + " presses left the pad stopped";
            state.counters["screen_us"] = seconds[0] / n * 1e6;
            state.counters["keypath_us"] = seconds[1] / n * 1e6;
            state.counters["ratio_to_keypath"] = seconds[1] > 0.0 ? seconds[0] / seconds[1] : 0.0;
            state.SetIterationTime(seconds[0] + seconds[1]);
        }
    }
    controller = nullptr;
    state.SetLabel(std::to_string(n) + " presses each way");
    if (!failed.empty()) state.SkipWithError(failed.c_str());
}
BENCHMARK(MainThreadCost)->UseManualTime()->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
