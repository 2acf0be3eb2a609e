// SPDX-License-Identifier: GPL-3.0-or-later
// The learn round trip over real JACK: a scripted controller writes a control
// change never seen before while the controller's mappings screen is shown
// (headless, 1280x800, drawn at 60 Hz on the real clock); timed from the
// JACK cycle the controller wrote it in to the end of the first drawn frame
// whose table shows the new row selected. The floor, in the same run: the
// same write to the learned mapping reaching the device's delegate on the
// main thread (MIDI in to model change), plus one frame period. Reported in
// JACK cycles (128 frames at the session rate). A private jackd (dummy
// driver) is started for each run. Two cases: each control moved once the
// list is at rest, and controls moved while the list still scrolls to the
// last one (the new row then shows only once the scroll brings it up).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/ModelClasses.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/ContainerClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/ModelTestRig.h"
#include "tests/support/Processes.h"

using namespace mixlo;

namespace {

constexpr int kTrials = 200;
constexpr int kPeriod = 128;  // frames per JACK cycle
constexpr double kFramePeriod = 1.0 / 60;

// Trial i's control: a CC number and channel no trial used before (none mapped).
std::vector<std::uint8_t> controlChange(int trial, std::uint8_t value) {
    return {std::uint8_t(0xB0 | (trial / 100)), std::uint8_t(trial % 100), value};
}

// Records when the device hands over a learned mapping.
struct FloorDelegate : QOMidiDeviceDelegate {
    void midiMappingActivated(QOMidiControlMapping&) override { arrived = hostTimeNanoseconds(); }
    std::uint64_t arrived = 0;
};

struct Stats {
    double p50 = 0, p99 = 0;
};
Stats stats(std::vector<double> v) {
    if (v.empty()) return {};
    std::sort(v.begin(), v.end());
    auto at = [&](double q) { return v[std::min(v.size() - 1, std::size_t(q * v.size()))]; };
    return {at(0.5), at(0.99)};
}

// The last write of the controller, as it reports it.
std::uint64_t lastWriteTime(test::JackMidiController& controller, std::size_t before) {
    std::uint64_t written = 0;
    test::waitFor([&] { return controller.sentCount() > before; }, 5.0, 0.0005);
    for (const auto& sent : controller.sent()) written = sent.hostTime;
    return written;
}

void LearnRoundTrip(benchmark::State& state, bool atRest) {
    static const bool once = [] {
        setMainThreadToCurrent();
        for (auto r : {registerUiClasses, registerListClasses, registerContainerClasses, registerModelClasses,
                       registerActionModelClasses, registerMidiMappingsClasses, registerMidiProcessingClasses,
                       registerMidiDevicesClasses, registerControllerScreenClasses})
            r();
        return true;
    }();
    (void)once;
    const std::string name = "mixlo-learnbench-" + std::to_string(::getpid());
    ::setenv("JACK_DEFAULT_SERVER", name.c_str(), 1);
    ::setenv("JACK_NO_AUDIO_RESERVATION", "1", 1);
    test::JackTestServer server(name, {.period = kPeriod});
    if (!server.start()) {
        state.SkipWithError("jackd did not start");
        return;
    }
    test::EngineTestHome home;
    test::JackMidiController controller("Scripted Mixer");
    Ref<Error> error;
    std::unique_ptr<RtMidiBackend> backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    if (!backend || !controller.isActive()) {
        state.SkipWithError("no MIDI back end or controller");
        return;
    }
    MidiBackend::setShared(std::move(backend));
    setScreenScale(1);
    Ref<QOMidiController> manager = make<QOMidiController>();
    manager->awakeFromNib();
    Ref<QOMidiDevice> device;
    RunLoop::main().runUntil(
        [&] {
            for (const auto& d : manager->devices())
                if (d->displayName() == "Scripted Mixer") device = d;
            return device != nullptr;
        },
        10.0);
    if (!device) {
        state.SkipWithError("the controller was not seen");
        return;
    }
    const std::string path = home.home() + "/Learn.mixloMidiMapping";
    PropertyList::writeFile(Value(Dictionary{{"uuid", "learn"}, {"version", std::int32_t{1}}, {"controls", Array{}}}),
                            path, PropertyList::Format::XML);
    device->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
    const double cycleNs = 1e9 * kPeriod / kSessionSampleRate;

    std::vector<double> floorCycles, roundTripCycles;
    for (auto _ : state) {
        // The floor: learning with no screen, the write reaching the delegate.
        FloorDelegate floor;
        device->setMidiLearn(true);
        device->setDelegate(&floor);
        // The ports connect a moment after the device shows: a control no trial uses, until it arrives.
        for (int i = 0; i < 100 && !floor.arrived; ++i) {
            controller.schedule({0xBF, 127, 64});
            RunLoop::main().runUntil([&] { return floor.arrived != 0; }, 0.1);
        }
        device->midiLearnRevert();
        if (!floor.arrived) {
            state.SkipWithError("the controller's writes never arrived");
            return;
        }
        for (int trial = 0; trial < kTrials; ++trial) {
            floor.arrived = 0;
            std::uint64_t written = 0;
            // As below: a write lost to an xrun is written again and timed from there.
            for (int attempt = 0; attempt < 3 && !floor.arrived; ++attempt) {
                const std::size_t before = controller.sentCount();
                controller.schedule(controlChange(trial, 64));
                written = lastWriteTime(controller, before);
                RunLoop::main().runUntil([&] { return floor.arrived != 0; }, 2.0);
            }
            if (!floor.arrived || !written) {
                state.SkipWithError("a learned control never reached the delegate");
                return;
            }
            floorCycles.push_back(double(floor.arrived - written) / cycleNs + kFramePeriod * 1e9 / cycleNs);
        }
        device->setDelegate(nullptr);
        device->setMidiLearn(false);
        device->midiLearnRevert();

        // The screen: the same writes, to the frame showing the new row selected.
        auto window = make<Window>(Size{1280, 800}, 1.0, std::make_unique<HeadlessBackend>());
        auto screen = make<QOTMidiConfigurationController>(device);
        auto nav = make<NavigationController>(Ref<ViewController>(screen));
        window->setRootViewController(nav);
        // Learning starts once the screen has appeared.
        for (int i = 0; i < 120 && !device->midiLearn(); ++i) {
            RunLoop::main().runUntil([] { return false; }, kFramePeriod);
            window->renderFrame();
        }
        if (!device->midiLearn()) {
            state.SkipWithError("the mappings screen did not start learning");
            return;
        }
        TableView& table = screen->tableView();
        for (int trial = 0; trial < kTrials; ++trial) {
            const int rowsBefore = table.numberOfRows(0);
            std::uint64_t written = 0, shown = 0;
            // A write lost on a loaded machine (an xrun) is written again and timed from there.
            for (int attempt = 0; attempt < 3 && !shown; ++attempt) {
                const std::size_t before = controller.sentCount();
                controller.schedule(controlChange(trial, 64));
                written = lastWriteTime(controller, before);
                const std::uint64_t giveUp = hostTimeNanoseconds() + 2'000'000'000ull;
                double nextFrame = RunLoop::main().clock().now() + kFramePeriod;
                while (!shown && hostTimeNanoseconds() < giveUp) {
                    RunLoop::main().runUntil([] { return false; },
                                             std::max(0.0, nextFrame - RunLoop::main().clock().now()));
                    nextFrame += kFramePeriod;
                    window->renderFrame();
                    const auto selected = table.indexPathForSelectedRow();
                    const auto visible = table.visibleIndexPaths();
                    if (table.numberOfRows(0) > rowsBefore && selected &&
                        std::find(visible.begin(), visible.end(), *selected) != visible.end())
                        shown = hostTimeNanoseconds();
                }
            }
            if (!shown || !written) {
                const std::string why = "trial " + std::to_string(trial) + ": a learned row never showed selected";
                state.SkipWithError(why.c_str());
                return;
            }
            roundTripCycles.push_back(double(shown - written) / cycleNs);
            // At rest: the screen finishes scrolling the row to the middle before the next control
            // moves, as when learning one control at a time. Otherwise the next write lands while the
            // list still scrolls, with the new row under the bottom edge until the scroll brings it up.
            if (atRest) {
                double offset = -1;
                const std::uint64_t giveUp = hostTimeNanoseconds() + 2'000'000'000ull;
                while (table.contentOffset().y != offset && hostTimeNanoseconds() < giveUp) {
                    offset = table.contentOffset().y;
                    RunLoop::main().runUntil([] { return false; }, kFramePeriod);
                    window->renderFrame();
                }
            }
        }
        window->setRootViewController(nullptr);
        device->midiLearnRevert();
    }
    const Stats f = stats(floorCycles), r = stats(roundTripCycles);
    const double frameCycles = kFramePeriod * 1e9 / cycleNs;
    state.counters["floor_p50_cycles"] = f.p50;
    state.counters["floor_p99_cycles"] = f.p99;
    state.counters["round_trip_p50_cycles"] = r.p50;
    state.counters["round_trip_p99_cycles"] = r.p99;
    state.counters["frame_cycles"] = frameCycles;
    // The aim: p99 within one frame of the floor's p99.
    state.counters["p99_over_floor_cycles"] = r.p99 - f.p99;
    manager->handleTerminate();
    manager = nullptr;
    device = nullptr;
    MidiBackend::setShared(nullptr);
}
BENCHMARK_CAPTURE(LearnRoundTrip, at_rest, true)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(LearnRoundTrip, while_scrolling, false)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
