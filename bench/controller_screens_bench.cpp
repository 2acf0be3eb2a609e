// SPDX-License-Identifier: GPL-3.0-or-later
// The controller screens headless at 1280x800: the device list's first frame
// (pushed to the end of the drawn frame) with 1, 16 and 128 controllers on a
// virtual MIDI bus, the list scrolling a wheel notch per frame, the mapping
// editor rebuilding its sections and drawing, and resident growth over 1000
// openings of the device list and a device's mappings. No other program draws
// these screens, so each figure is also given as a multiple of a floor
// measured in the same run: one cairo_paint of a flat frame-sized image into
// a frame-sized surface.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "Classes/ControllerScreens/ControllerScreenClasses.h"
#include "Classes/ControllerScreens/QOTMidiConfigurationController.h"
#include "Classes/ControllerScreens/QOTMidiDevicesViewController.h"
#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/ModelClasses.h"
#include "bench/FrameFloor.h"
#include "bench/OpenCloseMemory.h"
#include "bench/WheelScrolling.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/FrameClock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/ContainerClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "tests/support/ModelTestRig.h"

using namespace mixlo;

namespace {

constexpr int kWidth = 1280, kHeight = 800;

// A headless 1280x800 window on the manual clock with `count` controllers
// plugged into a virtual bus and seen by the controller manager.
struct Rig {
    explicit Rig(int count) {
        for (auto r : {registerUiClasses, registerListClasses, registerContainerClasses, registerModelClasses,
                       registerActionModelClasses, registerMidiMappingsClasses, registerMidiProcessingClasses,
                       registerMidiDevicesClasses, registerControllerScreenClasses})
            r();
        RunLoop::main().setClock(clock);
        FrameClock::setMain(&frames);
        setScreenScale(1);
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        for (int i = 0; i < count; ++i) {
            const std::string name = "Controller " + std::to_string(1000 + i);
            bus->addSource({name + ":in", name, name, 0, name});
        }
        manager = make<QOMidiController>();
        manager->awakeFromNib();
        RunLoop::main().runOnce();
        RunLoop::main().runOnce();
        window = make<Window>(Size{kWidth, kHeight}, 1.0, std::make_unique<HeadlessBackend>());
        nav = make<NavigationController>(Ref<ViewController>(make<ViewController>()));
        window->setRootViewController(nav);
        window->renderFrame(clock->now());
    }
    ~Rig() {
        window->setRootViewController(nullptr);
        nav = nullptr;
        window = nullptr;
        manager->handleTerminate();
        manager = nullptr;
        MidiBackend::setShared(nullptr);
        FrameClock::setMain(nullptr);
    }
    void settle() {
        clock->advance(0.5);
        RunLoop::main().runOnce();
        window->renderFrame(clock->now());
    }

    test::EngineTestHome home;
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(100.0);
    FrameClock frames{60};
    VirtualMidiBus* bus = nullptr;
    Ref<QOMidiController> manager;
    Ref<Window> window;
    Ref<NavigationController> nav;
};

void setMainThread() {
    static const bool once = [] {
        setMainThreadToCurrent();
        return true;
    }();
    (void)once;
}

// Push to the end of the first drawn frame of the device list.
void DeviceListFirstFrame(benchmark::State& state) {
    setMainThread();
    Rig rig(int(state.range(0)));
    if (rig.manager->devices().size() != std::size_t(state.range(0))) {
        state.SkipWithError("the manager did not see every controller");
        return;
    }
    const double floorMs = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        auto list = make<QOTMidiDevicesViewController>();
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        rig.nav->pushViewController(list, false);
        rig.window->renderFrame(rig.clock->now());
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
        if (list->tableView().visibleIndexPaths().empty()) {
            state.SkipWithError("the list drew no row: no real work was timed");
            return;
        }
        state.PauseTiming();
        rig.nav->popViewControllerAnimated(false);
        rig.settle();
        state.ResumeTiming();
    }
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
    state.counters["frame_budgets_p99"] = bench::percentile(times, 0.99) / (1000.0 / 60);
}
BENCHMARK(DeviceListFirstFrame)
    ->Arg(1)
    ->Arg(16)
    ->Arg(128)
    ->ArgName("devices")
    ->Iterations(60)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

void DeviceListScrolling(benchmark::State& state) {
    setMainThread();
    Rig rig(128);
    auto list = make<QOTMidiDevicesViewController>();
    rig.nav->pushViewController(list, false);
    rig.settle();
    TableView& table = list->tableView();
    bench::timeWheelScrolling(state, *rig.window, *rig.clock, table, table.convertPoint({200, 200}, nullptr));
}
BENCHMARK(DeviceListScrolling)
    ->Args({1, kWidth, kHeight})
    ->ArgNames({"scale", "px_w", "px_h"})
    ->Iterations(600)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

// A device served by a file of 32 controls, the first with LED feedback.
Ref<QOMidiDevice> servedDevice(Rig& rig) {
    Array controls;
    for (int cc = 0; cc < 32; ++cc) {
        Dictionary d{{"midiChannel", std::int32_t{0}},
                     {"midiMessageType", std::int32_t{3}},
                     {"midiData", std::int32_t{cc}},
                     {"keyPath", cc % 2 ? "mixer.crossfade" : "turntable1.volume"},
                     {"controlType", cc % 3 ? "control" : "rotary"}};
        if (cc == 0)
            d.set("output", Dictionary{{"midiChannel", std::int32_t{0}},
                                       {"midiMessageType", std::int32_t{3}},
                                       {"midiData", std::int32_t{40}}});
        controls.push_back(Value(d));
    }
    const std::string path = rig.home.home() + "/Bench.mixloMidiMapping";
    PropertyList::writeFile(Value(Dictionary{{"uuid", "bench"}, {"version", std::int32_t{1}}, {"controls", controls}}),
                            path, PropertyList::Format::XML);
    const Ref<QOMidiDevice> device = rig.manager->devices().front();
    device->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
    return device;
}

// The editor's sections made again and drawn: what a picker's choice costs.
void EditorRebuild(benchmark::State& state) {
    setMainThread();
    Rig rig(1);
    const Ref<QOMidiDevice> device = servedDevice(rig);
    if (!device->packetProcessor() || device->packetProcessor()->controlMappings().empty()) {
        state.SkipWithError("the device serves no mappings");
        return;
    }
    auto editor = make<QOTMidiMappingViewController>(device, device->packetProcessor()->controlMappings().front());
    rig.nav->pushViewController(editor, false);
    rig.settle();
    const double floorMs = bench::floorMedianMs(kWidth, kHeight);
    std::vector<double> times, cpuTimes;
    for (auto _ : state) {
        rig.clock->advance(1.0 / 60);
        const auto start = bench::Clock::now();
        const double cpu = bench::processCpuMs();
        editor->updateTableView();
        rig.window->renderFrame(rig.clock->now());
        times.push_back(bench::millisecondsSince(start));
        cpuTimes.push_back(bench::processCpuMs() - cpu);
    }
    if (editor->tableView().visibleIndexPaths().size() < 3) state.SkipWithError("the editor drew no rows");
    bench::reportFrameTimes(state, times, floorMs);
    bench::reportCpuTimes(state, cpuTimes);
}
BENCHMARK(EditorRebuild)->Iterations(600)->UseRealTime()->Unit(benchmark::kMillisecond);

// Resident growth over 1000 openings of the device list and of a device's
// mappings (learn on and off, each drawn once).
void OpenCloseMemory(benchmark::State& state) {
    setMainThread();
    Rig rig(16);
    const Ref<QOMidiDevice> device = servedDevice(rig);
    for (auto _ : state) {
        bench::reportOpenCloseGrowth(state, [&] {
            rig.nav->pushViewController(make<QOTMidiDevicesViewController>(), false);
            rig.window->renderFrame(rig.clock->now());
            rig.nav->pushViewController(make<QOTMidiConfigurationController>(device), false);
            rig.window->renderFrame(rig.clock->now());
            rig.nav->popToRootViewControllerAnimated(false);
            rig.settle();
        });
    }
}
BENCHMARK(OpenCloseMemory)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
