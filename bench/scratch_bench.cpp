// SPDX-License-Identifier: GPL-3.0-or-later
// Scratching on the record player at real-time pace: the engine runs on the
// null device's own thread, deck 1 plays the click track (its right channel a
// ramp that tells the file frame heard) and the hand holds the record still.
// Each call moves the vinyl through the turntable view controller's scratching
// delegate, at a random point of a slice, by a fixed angle forth and back.
//
// ScratchLatency (MIXLO_SCRATCH_CALLS moves, 1000 by default): the number of
// 128-frame slices from the move to the first slice whose heard position left
// the held one (1 = the first slice not yet rendered when the move began),
// p50/p99/max; and the time from that slice's start until the heard position
// came within 5 ms of the dragged one, p50/p99/max in milliseconds. The peer in
// the same run is the same move written straight to the action model's
// "turntable1.scratchingWheelMove" (what a controller's jog sends), so
// slices_p99_x_peer shows what the screen's path adds. A move not heard, a
// position that never reached the dragged one, or a hold that never settled
// makes the run report an error instead of figures; xruns counts the device's
// underruns during the moves.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/DeckScreens/MXTTurntableViewController.h"
#include "Classes/Decks/ScratchingEvents/QOScratchingEvent.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "bench/ActionsBench.h"
#include "bench/BenchEngine.h"
#include "bench/FrameFloor.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TappedNullDevice.h"

namespace {

using namespace mixlo;
using Clock = std::chrono::steady_clock;
using test::ClickFixture;
using test::pumpUntil;
using test::pumpUntilRendered;
using test::TappedNullDevice;

constexpr std::uint64_t kSlice = TappedNullDevice::kSliceFrames;
constexpr float kAngle = 25.0f;                                   // degrees of one move
constexpr double kSecondsPerCount = 0.0125;                       // the action model's jog: 80 counts a second
constexpr double kMoveSeconds = kAngle * 0.4 * kSecondsPerCount;  // the delegate sends 0.4 counts a degree
constexpr double kNear = 0.005;
constexpr std::uint64_t kBefore = 2;  // slices before the move kept for the held position

// Waits until the record has stood still for the last eight slices; the held
// ramp value, or NaN after three seconds.
float waitHeld(const TappedNullDevice& device, std::vector<float>& heard) {
    constexpr std::uint64_t kSteady = 8;
    const auto deadline = Clock::now() + std::chrono::seconds(3);
    for (std::uint64_t last = device.slicesRendered() + kSteady; Clock::now() < deadline; ++last) {
        if (!pumpUntilRendered(device, last, 2.0) || !device.copy(last - kSteady, last, heard)) continue;
        const float held = heard.back();
        if (held > 0.0f && std::all_of(heard.begin(), heard.end(), [held](float v) { return v == held; })) return held;
    }
    return NAN;
}

struct Heard {
    std::vector<double> slices, settleMs;
    int misses = 0, unsettled = 0, unsteady = 0;
};

// `calls` moves made by `move(angle)` from a held record, alternately forward and back.
Heard measure(const TappedNullDevice& device, double gain, int calls, std::mt19937& random,
              const std::function<void(float)>& move) {
    std::uniform_int_distribution<Clock::rep> phase(0, TappedNullDevice::slicePeriod().count());
    std::vector<float> heard;
    heard.reserve((kBefore + 400) * kSlice);
    Heard out;
    auto seconds = [gain](float ramp) { return ClickFixture::fileFrame(ramp, gain) / kSessionSampleRate; };
    for (int k = 0; k < calls; ++k) {
        const float heldRamp = waitHeld(device, heard);
        if (std::isnan(heldRamp)) {
            ++out.unsteady;
            continue;
        }
        const double held = seconds(heldRamp);
        const float angle = k % 2 == 0 ? kAngle : -kAngle;
        const double dragged = held + (angle > 0 ? kMoveSeconds : -kMoveSeconds);
        pumpUntil(Clock::now() + Clock::duration(phase(random)));
        const std::uint64_t first = device.slicesRendered();
        move(angle);
        // Heard in small spans until the position came near the dragged one;
        // the whole approach fits in the tap's ring.
        std::size_t changed = 0, near = 0, scanned = kBefore * kSlice;
        for (std::uint64_t span : {16u, 64u, 400u}) {
            if (!pumpUntilRendered(device, first + span, 2.0) || !device.copy(first - kBefore, first + span, heard))
                break;
            for (std::size_t i = scanned; i < heard.size() && !near; ++i) {
                const double at = seconds(heard[i]);
                if (!changed && std::fabs(at - held) * kSessionSampleRate > 1.0) changed = i;
                if (changed && std::fabs(at - dragged) <= kNear) near = i;
            }
            scanned = heard.size();
            if (near) break;
        }
        if (!changed) {
            ++out.misses;
            continue;
        }
        const std::size_t callFrame = kBefore * kSlice;
        out.slices.push_back(static_cast<double>((changed - callFrame) / kSlice + 1));
        if (!near) {
            ++out.unsettled;
            continue;
        }
        out.settleMs.push_back(static_cast<double>(near - callFrame) * 1e3 / kSessionSampleRate);
    }
    return out;
}

void ScratchLatency(benchmark::State& state) {
    bench::registerActionBenchClasses();
    test::EngineTestHome home;
    auto device = make<TappedNullDevice>(4, 1);  // the ramp's channel
    auto audio = make<MXTAudioController>(nullptr, device);
    audio->awakeFromNib();
    const char* callsText = std::getenv("MIXLO_SCRATCH_CALLS");
    const int calls = callsText && std::atoi(callsText) > 0 ? std::atoi(callsText) : 1000;
    std::string failed;
    Heard screen, peer;
    std::uint64_t xruns = 0;
    {
        bench::ActionRig rig(home);
        auto deckScreen = make<MXTTurntableViewController>(1, 0);
        auto vinyl = make<MXScratchingInterface>();
        std::vector<float> heard;
        double gain = 0.0;
        if (!device->isRunning() || !rig.ready()) failed = "the engine or its fixtures";
        if (failed.empty()) {
            rig.playAt(5.0);
            const std::uint64_t from = device->slicesRendered() + 20;
            if (pumpUntilRendered(*device, from + 4, 2.0) && device->copy(from, from + 4, heard))
                gain = ClickFixture::gainOfRamp(heard, 0, 4 * kSlice - 1);
            if (!(gain > 0.1)) failed = "no straight play to measure the path's gain on";
        }
        std::mt19937 random(29);
        for (auto _ : state) {
            if (!failed.empty()) break;
            const std::uint64_t xruns0 = device->xrunCount();
            deckScreen->scratchingBegan(*vinyl);  // the hand on the record
            if (!rig.deck().isHandOnTurntable()) {
                failed = "the hand never touched the record";
                break;
            }
            screen =
                measure(*device, gain, calls, random, [&](float angle) { deckScreen->scratchingMoved(*vinyl, angle); });
            peer = measure(*device, gain, calls / 5 + 1, random, [](float angle) {
                auto event = QOScratchingEvent::eventWithPosition(0, RunLoop::main().clock().now());
                event->setMidiValue(angle * 0.4);
                bench::actions().setValueForKeyPath(Value(event), "turntable1.scratchingWheelMove");
            });
            deckScreen->scratchingEnded(*vinyl);
            xruns = device->xrunCount() - xruns0;
            state.SetIterationTime(1.0);
        }
        rig.deck().setIsPlaying(false);
    }
    audio->stopGraph();
    audio = nullptr;
    for (const auto& [name, h] : {std::pair<const char*, Heard&>{"screen", screen}, {"peer", peer}})
        if (failed.empty() && h.misses + h.unsettled + h.unsteady > 0)
            failed = std::string(name) + ": " + std::to_string(h.misses) + " moves not heard, " +
                     std::to_string(h.unsettled) + " never within 5 ms of the dragged position, " +
                     std::to_string(h.unsteady) + " without a held record before";
    state.SetLabel(std::to_string(calls) + " moves of " + std::to_string(std::lround(kMoveSeconds * 1e3)) + " ms");
    if (!failed.empty()) {
        state.SkipWithError(failed.c_str());
        return;
    }
    state.counters["slices_p50"] = bench::percentile(screen.slices, 0.50);
    state.counters["slices_p99"] = bench::percentile(screen.slices, 0.99);
    state.counters["slices_max"] = bench::percentile(screen.slices, 1.0);
    state.counters["within5ms_p50_ms"] = bench::percentile(screen.settleMs, 0.50);
    state.counters["within5ms_p99_ms"] = bench::percentile(screen.settleMs, 0.99);
    state.counters["within5ms_max_ms"] = bench::percentile(screen.settleMs, 1.0);
    state.counters["peer_slices_p99"] = bench::percentile(peer.slices, 0.99);
    state.counters["peer_within5ms_p50_ms"] = bench::percentile(peer.settleMs, 0.50);
    state.counters["slices_p99_x_peer"] =
        bench::percentile(screen.slices, 0.99) / std::max(1.0, bench::percentile(peer.slices, 0.99));
    state.counters["xruns"] = static_cast<double>(xruns);
}
BENCHMARK(ScratchLatency)->UseManualTime()->Iterations(1);

}  // namespace
