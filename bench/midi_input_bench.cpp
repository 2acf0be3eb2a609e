// SPDX-License-Identifier: GPL-3.0-or-later
// A controller's whole input path: 256-byte packets of crossfader moves go
// through the processor's parsing (the receive thread's share), one main-queue
// job per packet, processEvent with one mapping and the action model setting
// the mixer's crossfade. "Mevents_s" is events per second (aim: at least 1 M);
// "walker_share" is the parser's time alone on the same bytes in the same run
// over the whole path's.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelClasses.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kEvents = 1'000'000;
constexpr std::size_t kPacketBytes = 256;

class BenchSource : public MidiPacketSource {
public:
    void addReceiver(MidiPacketReceiver& r) override { receiver = &r; }
    void removeReceiver(MidiPacketReceiver&) override { receiver = nullptr; }
    MidiPacketReceiver* receiver = nullptr;
};

class BenchDevice : public MidiHandlerDevice {
public:
    MidiPacketSource* sourceEndpoint() const override { return const_cast<BenchSource*>(&source); }
    BenchSource source;
};

void BM_InputPath(benchmark::State& state) {
    TempFolder home;
    setenv("MIXLO_HOME", home.path().c_str(), 1);
    setMainThreadToCurrent();
    registerModelClasses();
    registerActionModelClasses();
    registerMidiMappingsClasses();

    std::vector<std::uint8_t> bytes;
    for (std::size_t i = 0; i < kEvents; ++i)
        bytes.insert(bytes.end(), {0xB0, 0x07, static_cast<std::uint8_t>(i % 127)});
    const std::uint8_t last = static_cast<std::uint8_t>((kEvents - 1) % 127);

    Ref<BenchDevice> device = make<BenchDevice>();
    Ref<QOMidiPacketProcessor> processor = make<QOMidiPacketProcessor>();
    processor->initWithPropertyList({Value(Dictionary{{"midiChannel", Value(0)},
                                                      {"midiMessageType", Value(3)},
                                                      {"midiData", Value(7)},
                                                      {"keyPath", Value("mixer.crossfade")}})},
                                    {}, {}, device.get());
    processor->start();
    RunLoop::main().runOnce();

    double whole = 0, walker = 0;
    bool reached = true;
    for (auto _ : state) {
        MXModel::sharedMXModel().mixer()->setMasterCrossfade(1.0f);
        auto start = Clock::now();
        for (std::size_t at = 0; at < bytes.size(); at += kPacketBytes) {
            const std::size_t n = std::min(kPacketBytes, bytes.size() - at);
            device->source.receiver->receiveMidiPacket({bytes.data() + at, n}, 1 + at, 1 + at);
            RunLoop::main().runOnce();
        }
        whole += std::chrono::duration<double>(Clock::now() - start).count();
        reached = reached && std::fabs(MXModel::sharedMXModel().mixer()->masterCrossfade() - last / 127.0) < 1e-6;

        MidiByteParser parser;
        std::vector<QOMidiEvent> events;
        events.reserve(kPacketBytes);
        start = Clock::now();
        for (std::size_t at = 0; at < bytes.size(); at += kPacketBytes) {
            events.clear();
            parser.parse(bytes.data() + at, std::min(kPacketBytes, bytes.size() - at), 1 + at, 1 + at, events);
            benchmark::DoNotOptimize(events.data());
        }
        walker += std::chrono::duration<double>(Clock::now() - start).count();
    }
    processor->destroy();
    if (!reached) state.SkipWithError("the crossfader did not reach the last value sent");
    const auto n = static_cast<double>(state.iterations());
    state.counters["Mevents_s"] = static_cast<double>(kEvents) * n / whole / 1e6;
    state.counters["walker_share"] = walker / whole;
}

BENCHMARK(BM_InputPath)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
