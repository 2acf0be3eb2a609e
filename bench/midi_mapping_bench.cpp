// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a controller mapping file of 600 controls and 100 outputs, as XML
// and as binary: the configuration is read and every control and output
// mapping made from it. The peer is libplist's own parse of the same bytes
// (read from the file, parsed, freed) in the same run; "ratio_ours_to_libplist"
// is our time over the peer's. The processor and sender join the timed path
// when they exist.
#include <benchmark/benchmark.h>
#include <plist/plist.h>

#include <chrono>
#include <filesystem>

#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kControls = 600;
constexpr int kOutputs = 100;

Dictionary mappingFile() {
    Array controls, outputs;
    for (int i = 0; i < kControls; ++i) {
        Dictionary c{{"midiChannel", std::int32_t{i % 16}},
                     {"midiMessageType", std::int32_t{i % 2 ? 3 : 1}},
                     {"midiData", std::int32_t{i % 128}},
                     {"keyPath", i % 2 ? "mixer.crossfade" : "turntable1.playPause"},
                     {"condition", "modifier1 == 0"}};
        if (i % 3 == 0) c.set("output", Value(Dictionary{{"midiMaxValue", std::int32_t{100}}}));
        if (i % 5 == 0) c.set("modifier", true);
        controls.push_back(Value(c));
    }
    for (int i = 0; i < kOutputs; ++i) {
        outputs.push_back(Value(Dictionary{{"midiChannel", std::int32_t{i % 16}},
                                           {"midiMessageType", std::int32_t{3}},
                                           {"midiData", std::int32_t{i % 128}},
                                           {"keyPath", "mixer.masterCrossfade"},
                                           {"controlType", "control"}}));
    }
    return Dictionary{{"endpointName", "Bench Controller"},
                      {"schemeVersion", std::int32_t{1}},
                      {"controls", Value(controls)},
                      {"outputs", Value(outputs)}};
}

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void BM_MappingLoad(benchmark::State& state) {
    static const int registered = [] {
        registerMidiMappingsClasses();
        return 0;
    }();
    (void)registered;
    TempFolder folder;
    const auto format = state.range(0) == 0 ? PropertyList::Format::XML : PropertyList::Format::Binary;
    const std::string path = folder / "Bench.mixloMidiMapping";
    writeFileAtomically(path, PropertyList::toData(Value(mappingFile()), format));
    const LogSink previous = setLogSink([](const std::string&) {});
    double ours = 0, peer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        auto configuration = QOMidiConfiguration::initWithConfigFile(path);
        const auto controls = configuration->controlMappings("Bench Controller");
        const auto outputs = configuration->outputMappings("Bench Controller");
        ours += secondsSince(start);
        if (controls.size() != kControls || outputs.size() != kOutputs) {
            state.SkipWithError("the file did not load whole");
            break;
        }
        start = Clock::now();
        Data bytes;
        readWholeFile(path, bytes);
        plist_t root = nullptr;
        plist_from_memory(reinterpret_cast<const char*>(bytes.data()), static_cast<std::uint32_t>(bytes.size()), &root);
        const bool parsed = root && plist_array_get_size(plist_dict_get_item(root, "controls")) == kControls;
        plist_free(root);
        peer += secondsSince(start);
        if (!parsed) {
            state.SkipWithError("libplist did not parse the file");
            break;
        }
    }
    setLogSink(previous);
    const auto n = static_cast<double>(state.iterations());
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    state.counters["ours_ms"] = 1000.0 * ours / n;
    state.counters["libplist_ms"] = 1000.0 * peer / n;
    state.counters["ratio_ours_to_libplist"] = ours / std::max(peer, 1e-12);
}
BENCHMARK(BM_MappingLoad)->ArgName("binary")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
