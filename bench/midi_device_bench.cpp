// SPDX-License-Identifier: GPL-3.0-or-later
// A controller's whole round trip over real JACK MIDI, on a private jackd
// (dummy driver, 128-frame cycles) started for the run. The controller is the
// tests' scripted JACK client; our side is the back end, the endpoint
// adapters, and a device's processor and sender on the main run loop.
//  - BM_LedLatency: a model change on the main thread to the LED bytes at the
//    controller's "in" port, in JACK cycles (p50, p99).
//  - BM_ModelChangeLatency: 10 000 crossfader events at 1000/s, each from
//    the controller's write to the main thread's observation of the model's
//    "masterCrossfade" (p50, p99, max), against the floor of RtMidi's own
//    callback on the same events in the same run.
//  - BM_SustainedInput: 2000 events/s for 60 s. The receive thread's lag
//    behind the MIDI system (the ring) and the main queue's backlog, first
//    10 s against the last 10 s, packets dropped, and the main thread's CPU
//    share.
//  - BM_AudibleChange: the engine plays on the same server, deck 1 a tone and
//    deck 2 silence, with the crossfader at deck 2's end. The controller sends
//    B0 07 00 and counts cycles until its audio inputs, fed by our outputs,
//    show the tone; 200 trials, p50 and p99 (aim: p99 at most 3).
//  - BM_RssPerDevice: resident memory per connected device (a QOMidiDevice
//    with a file of 64 controls and 64 outputs: its source and destination
//    clients, processor and sender), over the same controllers alone.
//  - BM_ControllerRoundTrip (the controllers group): per controller family
//    (the boot loader answers no input), one input whose answer the model's
//    rules define, from the controller's
//    write to the answer at its "in" port, in JACK cycles (p50, p99 over 500
//    trials), against the floor in the same run: the base classes with a
//    plain file (crossfader in, its value out) on the same ports.
//  - BM_SysexTransfer (the controllers group): one 64 KiB long SysEx
//    transfer (256 messages of 256 bytes) to a scripted boot loader, paced
//    by QOMidiSysexSendRequest. The rate the loader saw on the server's
//    frame clock against the MIDI wire rate, 3125 bytes/s (the peer), and
//    the main thread's CPU during the transfer. Every byte must arrive.
//  - BM_DisplaysAndRings/<model>/<seconds> (the controllers group): both
//    decks playing (their positions move with the host clock) while the
//    controller sends 2000 relative jog counts a second (CC 0x19, the Numark
//    jog address), to the model's device on its built-in file and then, as
//    the floor, to the base classes with a plain file on the same ports. The
//    main thread's CPU share over the floor's (aim: at most 0.01 of a core
//    more), the bytes a second the controller received, the gap p99 between
//    messages of the kind sent most often (a ring or a display, which send
//    only changes: the spacing of the changes, not the timer's period), and
//    the main queue's growth: the p99 wait of a probe posted
//    every 10 ms, the first 10 s against the last 10 s (aim: no growth).
//  - BM_ClockJitter/<BPM>/<seconds> (the controllers group): the engine
//    plays a click track at BPM on the server while our MIDI clock goes to
//    one scripted pad and the peer, jack_midi_clock -b BPM -B with the
//    transport rolled by jack_transport, to another. The tick spacing's error
//    in frames (p50, p99, max; ours within each beat, the peer's throughout;
//    aim: ours p99 at most the peer's + 1), and our beat-to-click spread p99
//    in ms (each beat's first tick against the clicks' median offset).
#include <RtMidi.h>
#include <benchmark/benchmark.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Controllers/MidiControllerClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Devices/MidiEndpointDestination.h"
#include "Classes/Midi/Devices/MidiEndpointSource.h"
#include "Classes/Midi/Devices/QOMidiClockController.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Song.h"
#include "Classes/Model/Turntable.h"
#include "Classes/Model/TurntableDisplay.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Settings/MXTDefaults.h"
#include "platform/audio/AudioTypes.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

constexpr std::uint32_t kPeriod = 128;
using Bytes = std::vector<std::uint8_t>;

double percentile(std::vector<double> values, double q) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, static_cast<std::size_t>(q * static_cast<double>(values.size())))];
}

// A processor that notes, per packet, how long the packet waited between
// the MIDI system and the receive thread, and counts packets in and events
// out, so the main queue's backlog is their difference.
class TimedProcessor : public QOMidiPacketProcessor {
public:
    void receiveMidiPacket(std::span<const std::uint8_t> bytes, std::uint64_t hostTime, std::uint64_t now) override {
        const std::uint64_t at = hostTimeNanoseconds();
        if (recording.load(std::memory_order_relaxed) && at > hostTime && lagCount < lags.size())
            lags[lagCount++] = {at, at - hostTime};
        received.fetch_add(1, std::memory_order_release);
        QOMidiPacketProcessor::receiveMidiPacket(bytes, hostTime, now);
    }
    bool processEvent(const QOMidiEvent& event) override {
        processed.fetch_add(1, std::memory_order_relaxed);
        return QOMidiPacketProcessor::processEvent(event);
    }
    struct Lag {
        std::uint64_t at = 0, nanoseconds = 0;
    };
    std::vector<Lag> lags = std::vector<Lag>(200'000);  // preallocated; receive thread
    std::size_t lagCount = 0;
    std::atomic<bool> recording{false};
    std::atomic<std::uint64_t> received{0}, processed{0};
};

// A connected controller as the processor and sender see it.
class BenchDevice : public MidiHandlerDevice {
public:
    MidiPacketSource* sourceEndpoint() const override { return source.get(); }
    MidiPacketDestination* destinationEndpoint() const override { return destination.get(); }
    std::unique_ptr<MidiEndpointSource> source;
    std::unique_ptr<MidiEndpointDestination> destination;
};

// The private server, the back end, the profile and the model's classes.
class Rig {
public:
    Rig()
        : server_("mixlo-mididevbench-" + std::to_string(::getpid()),
                  {.period = static_cast<int>(kPeriod), .logPath = folder_.path() + "/jackd.log"}) {
        if (!server_.start()) return;
        Ref<Error> error;
        backend_ = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    }
    ~Rig() {
        backend_.reset();
        server_.stop();
    }
    bool isReady() const { return backend_ != nullptr; }
    RtMidiBackend& backend() { return *backend_; }
    const TempFolder& folder() const { return folder_; }

    // A device on the controller's ports, its processor and sender made from the lists and started.
    struct Connected {
        Ref<BenchDevice> device;
        Ref<TimedProcessor> processor;
        Ref<QOMidiPacketSender> sender;
        ~Connected() {
            if (sender) sender->destroy();
            if (processor) processor->destroy();
        }
    };
    // Or, when the server, the controller or its ports are missing, the benchmark skipped with why and null.
    std::unique_ptr<Connected> connect(benchmark::State& state, test::JackMidiController& controller,
                                       const Array& controls, const Array& outputs) {
        if (!isReady() || !controller.isActive()) {
            state.SkipWithError("no JACK server or controller");
            return nullptr;
        }
        Ref<MidiEndpoint> source, destination;
        if (!endpoints(controller, source, destination)) {
            state.SkipWithError("the controller's ports did not appear");
            return nullptr;
        }
        auto c = std::make_unique<Connected>();
        c->device = make<BenchDevice>();
        c->device->source = std::make_unique<MidiEndpointSource>(*backend_, source);
        c->device->destination = std::make_unique<MidiEndpointDestination>(*backend_, destination);
        c->processor = make<TimedProcessor>();
        c->sender = make<QOMidiPacketSender>();
        c->processor->initWithPropertyList(controls, {}, {}, c->device.get());
        c->sender->initWithPropertyList(outputs, c->device.get());
        c->device->setPacketHandlers(c->processor.get(), c->sender.get());
        c->processor->start();
        c->sender->start();
        RunLoop::main().runUntil([] { return false; }, 0.2);  // set-up
        return c;
    }

    // The controller's ports as the back end lists them; false when they did not appear.
    bool endpoints(test::JackMidiController& controller, Ref<MidiEndpoint>& source, Ref<MidiEndpoint>& destination) {
        return RunLoop::main().runUntil(
            [&] {
                for (const auto& s : backend_->sources())
                    if (s->key() == controller.outPort()) source = s;
                for (const auto& d : backend_->destinations())
                    if (d->key() == controller.inPort()) destination = d;
                return source && destination;
            },
            5.0);
    }

private:
    TempFolder folder_;
    static void registerOnce() {
        static const bool registered = [] {
            setMainThreadToCurrent();
            registerModelClasses();
            registerActionModelClasses();
            registerMidiMappingsClasses();
            registerMidiProcessingClasses();
            registerMidiDevicesClasses();
            registerMidiControllerClasses();
            registerSamplerPresetDefaults();
            return true;
        }();
        (void)registered;
    }
    // One profile for the program: the user defaults keep the folder they were first given.
    static void profile() {
        static test::TestHome home{"mididevbench", {registerOnce, [] { MXTDefaults::registerDefaults(); }}};
        test::resetModel();
    }
    const bool profiled_ = (profile(), true);
    test::JackTestServer server_;
    std::unique_ptr<RtMidiBackend> backend_;
};

Value entry(int type, int data, const char* keyPath, const char* controlType = nullptr) {
    Dictionary d{{"midiChannel", Value(0)},
                 {"midiMessageType", Value(type)},
                 {"midiData", Value(data)},
                 {"keyPath", Value(keyPath)}};
    if (controlType) d.set("controlType", Value(controlType));
    return Value(d);
}

const Array kCrossfaderIn{entry(3, 7, "mixer.crossfade")};
const Array kCrossfaderOut{entry(3, 8, "mixer.masterCrossfade", "control")};

// Trials, losses and the latency's percentiles in JACK cycles.
void reportCycles(benchmark::State& state, int trials, int lost, const std::vector<double>& cycles) {
    state.counters["trials"] = trials;
    state.counters["lost"] = lost;
    state.counters["p50_cycles"] = percentile(cycles, 0.5);
    state.counters["p99_cycles"] = percentile(cycles, 0.99);
    state.counters["max_cycles"] = percentile(cycles, 1.0);
}

void BM_LedLatency(benchmark::State& state) {
    Rig rig;
    test::JackMidiController controller("bench-led");
    auto connected = rig.connect(state, controller, {}, kCrossfaderOut);
    if (!connected) return;
    constexpr int kTrials = 500;
    std::mt19937 random(7);
    std::vector<double> cycles;
    int lost = 0;
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            const int value = (i % 2) ? 20 + i % 50 : 80 + i % 40;  // every trial changes the byte sent
            const std::size_t before = controller.received().size();
            const std::uint32_t changedAt = controller.frameTime();
            MXModel::sharedMXModel().mixer()->setMasterCrossfade(static_cast<float>(value) / 127.0f);
            const bool arrived = test::waitFor(
                [&] {
                    const auto all = controller.received();
                    for (std::size_t k = before; k < all.size(); ++k)
                        if (all[k].bytes == Bytes{0xB0, 0x08, static_cast<std::uint8_t>(value)}) {
                            cycles.push_back(
                                static_cast<double>(static_cast<std::int32_t>(all[k].frameTime - changedAt)) / kPeriod);
                            return true;
                        }
                    return false;
                },
                1.0, 0.0005);
            if (!arrived) ++lost;
            std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 3000));
        }
    }
    if (cycles.empty()) return state.SkipWithError("no LED byte arrived");
    reportCycles(state, kTrials, lost, cycles);
}
BENCHMARK(BM_LedLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// Arrivals of crossfader values, each with the monotonic time it came:
// preallocated, written by one thread and read once it is done.
struct ValueArrivals {
    struct Arrival {
        std::uint64_t at = 0;
        float value = 0;
    };
    explicit ValueArrivals(std::size_t capacity) : arrivals(capacity) {}
    void arrive(float value) {
        const std::size_t n = count.load(std::memory_order_relaxed);
        if (n == arrivals.size()) return;
        arrivals[n] = {hostTimeNanoseconds(), value};
        count.store(n + 1, std::memory_order_release);
    }
    std::vector<Arrival> arrivals;
    std::atomic<std::size_t> count{0};
};

// RtMidi's callback, straight on JACK's process thread: the floor, with the CC value as it came.
void floorArrival(double, std::vector<unsigned char>* message, void* arrivals) {
    if (message->size() == 3) static_cast<ValueArrivals*>(arrivals)->arrive(static_cast<float>((*message)[2]));
}

// Each sent event's latency to the first arrival of its own value within a
// window shorter than the time the sequence takes to repeat a value; events
// with no such arrival are lost (or merged into a later one).
std::vector<double> latenciesMs(const std::vector<test::JackMidiController::Sent>& sent, const ValueArrivals& arrivals,
                                const std::function<float(std::uint8_t)>& expected, std::uint64_t window) {
    std::vector<double> latencies;
    const std::size_t count = arrivals.count.load(std::memory_order_acquire);
    std::size_t from = 0;
    for (const auto& s : sent) {
        while (from < count && arrivals.arrivals[from].at < s.hostTime) ++from;
        const float want = expected(s.bytes[2]);
        for (std::size_t i = from; i < count && arrivals.arrivals[i].at < s.hostTime + window; ++i)
            if (arrivals.arrivals[i].value == want) {
                latencies.push_back(static_cast<double>(arrivals.arrivals[i].at - s.hostTime) * 1e-6);
                break;
            }
    }
    return latencies;
}

void BM_ModelChangeLatency(benchmark::State& state) {
    Rig rig;
    test::JackMidiController controller("bench-model");
    auto connected = rig.connect(state, controller, kCrossfaderIn, {});
    if (!connected) return;
    constexpr int kEvents = 10'000;
    constexpr auto kSpacing = std::chrono::milliseconds(1);  // 1000 events per second
    // Consecutive values always differ, so every event changes the model; a
    // value comes back only after 128 ms, longer than the matching window.
    auto valueOf = [](int n) { return static_cast<std::uint8_t>(n % 128); };
    constexpr std::uint64_t kWindow = 100'000'000;

    Mixer& mixer = *MXModel::sharedMXModel().mixer();
    ValueArrivals observed(2 * kEvents), floor(2 * kEvents);
    // What each CC value makes of the model's crossfader, learnt slowly first.
    std::array<float, 128> crossfade{};
    for (std::uint8_t v = 0; v < 128; ++v) {
        const float before = mixer.masterCrossfade();
        controller.schedule({0xB0, 0x07, v});
        // The first value may be where the crossfader already is.
        if (!RunLoop::main().runUntil([&] { return mixer.masterCrossfade() != before; }, 0.05) && v != 0)
            return state.SkipWithError("the crossfader does not follow the controller");
        crossfade[v] = mixer.masterCrossfade();
    }
    const std::size_t calibration = controller.sent().size();
    auto observation = mixer.observe("masterCrossfade", ObservingNew,
                                     [&](const Change& change) { observed.arrive(change.newValue.floatValue()); });
    RtMidiIn peer(RtMidi::UNIX_JACK, "bench-floor");
    peer.setCallback(&floorArrival, &floor);
    for (unsigned i = 0; i < peer.getPortCount(); ++i)
        if (peer.getPortName(i) == controller.outPort()) peer.openPort(i, "in");
    if (!peer.isPortOpen()) return state.SkipWithError("the floor's client cannot connect");
    RunLoop::main().runUntil([] { return false; }, 0.2);

    for (auto _ : state) {
        std::atomic<bool> done{false};
        std::thread sending([&] {
            const auto start = std::chrono::steady_clock::now();
            for (int n = 0; n < kEvents; ++n) {
                std::this_thread::sleep_until(start + n * kSpacing);
                controller.schedule({0xB0, 0x07, valueOf(n)});
                if (n % 100 == 0) controller.sentCount();  // keeps the controller's log of writes from filling
            }
            done = true;
            RunLoop::main().dispatchAsync([] {});
        });
        RunLoop::main().runUntil([&] { return done.load(); }, 60.0);
        sending.join();
        RunLoop::main().runUntil([] { return false; }, 0.3);  // the tail
    }
    observation = nullptr;
    peer.closePort();
    auto sent = controller.sent();
    sent.erase(sent.begin(), sent.begin() + static_cast<std::ptrdiff_t>(std::min(calibration, sent.size())));
    const std::vector<double> ours = latenciesMs(
        sent, observed, [&](std::uint8_t v) { return crossfade[v]; }, kWindow);
    const std::vector<double> peerFloor = latenciesMs(
        sent, floor, [](std::uint8_t v) { return static_cast<float>(v); }, kWindow);
    if (ours.empty() || peerFloor.empty()) return state.SkipWithError("no event arrived");
    state.counters["events_sent"] = static_cast<double>(sent.size());
    state.counters["events_observed"] = static_cast<double>(ours.size());
    state.counters["floor_events"] = static_cast<double>(peerFloor.size());
    state.counters["p50_ms"] = percentile(ours, 0.5);
    state.counters["p99_ms"] = percentile(ours, 0.99);
    state.counters["max_ms"] = percentile(ours, 1.0);
    state.counters["floor_p50_ms"] = percentile(peerFloor, 0.5);
    state.counters["floor_p99_ms"] = percentile(peerFloor, 0.99);
    state.counters["floor_max_ms"] = percentile(peerFloor, 1.0);
    state.counters["p50_over_floor_ms"] = percentile(ours, 0.5) - percentile(peerFloor, 0.5);
    state.counters["p99_over_floor_ms"] = percentile(ours, 0.99) - percentile(peerFloor, 0.99);
}
BENCHMARK(BM_ModelChangeLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

double threadCpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

void BM_SustainedInput(benchmark::State& state) {
    Rig rig;
    test::JackMidiController controller("bench-sustained");
    auto connected = rig.connect(state, controller, kCrossfaderIn, {});
    if (!connected) return;
    TimedProcessor& processor = *connected->processor;
    const double seconds = static_cast<double>(state.range(0));
    constexpr double kRate = 2000;
    const auto total = static_cast<std::int64_t>(seconds * kRate);
    const double window = std::min(10.0, seconds / 3);

    std::vector<std::pair<double, std::uint64_t>> backlog;  // (seconds since start, packets not yet processed)
    double cpu = 0, wall = 0;
    std::int64_t scheduled = 0;
    for (auto _ : state) {
        processor.recording = true;
        const auto start = std::chrono::steady_clock::now();
        std::atomic<bool> done{false};
        std::thread sending([&] {
            for (std::int64_t n = 0; n < total; ++n) {
                std::this_thread::sleep_until(start +
                                              std::chrono::nanoseconds(static_cast<std::int64_t>(n * 1e9 / kRate)));
                if (controller.schedule({0xB0, 0x07, static_cast<std::uint8_t>(n % 128)})) ++scheduled;
                if (n % 200 == 0) controller.sentCount();  // keeps the controller's log of writes from filling
            }
            done = true;
            RunLoop::main().dispatchAsync([] {});
        });
        const double cpuBefore = threadCpuSeconds();
        auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
        double nextSample = 0;
        RunLoop::main().runUntil(
            [&] {
                const double t = elapsed();
                if (t >= nextSample) {
                    backlog.emplace_back(t, processor.received.load(std::memory_order_acquire) -
                                                processor.processed.load(std::memory_order_relaxed));
                    nextSample = t + 0.01;
                }
                return done.load();
            },
            seconds + 30);
        sending.join();
        RunLoop::main().runUntil([] { return false; }, 0.5);  // the tail
        cpu = threadCpuSeconds() - cpuBefore;
        wall = elapsed();
        processor.recording = false;
    }
    // The ring's lag and the queue's backlog in the first and the last window.
    const auto startNs = processor.lags.empty() ? 0 : processor.lags[0].at;
    std::vector<double> firstLag, lastLag, firstBacklog, lastBacklog;
    const double end = seconds;
    for (std::size_t i = 0; i < processor.lagCount; ++i) {
        const double t = static_cast<double>(processor.lags[i].at - startNs) * 1e-9;
        const double ms = static_cast<double>(processor.lags[i].nanoseconds) * 1e-6;
        if (t < window) firstLag.push_back(ms);
        if (t >= end - window && t < end) lastLag.push_back(ms);
    }
    for (const auto& [t, b] : backlog) {
        if (t < window) firstBacklog.push_back(static_cast<double>(b));
        if (t >= end - window && t < end) lastBacklog.push_back(static_cast<double>(b));
    }
    state.counters["events_scheduled"] = static_cast<double>(scheduled);
    state.counters["packets_received"] = static_cast<double>(processor.received.load());
    state.counters["events_processed"] = static_cast<double>(processor.processed.load());
    state.counters["ring_dropped"] = static_cast<double>(rig.backend().droppedPackets());
    state.counters["ring_lag_p99_ms_first"] = percentile(firstLag, 0.99);
    state.counters["ring_lag_p99_ms_last"] = percentile(lastLag, 0.99);
    state.counters["queue_backlog_max_first"] = percentile(firstBacklog, 1.0);
    state.counters["queue_backlog_max_last"] = percentile(lastBacklog, 1.0);
    state.counters["main_cpu_share"] = wall > 0 ? cpu / wall : 0;
}
BENCHMARK(BM_SustainedInput)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

void BM_AudibleChange(benchmark::State& state) {
    Rig rig;
    test::JackMidiController controller("bench-audible", 2);
    auto connected = rig.connect(state, controller, kCrossfaderIn, {});
    if (!connected) return;

    // The engine on the same server, both decks playing: a tone and silence.
    ::unsetenv("MIXLO_AUDIO_DEVICE");
    MXModel& model = MXModel::sharedMXModel();
    auto engine = make<MXTAudioController>();
    engine->awakeFromNib();
    if (!engine->device() || engine->device()->name() != "jack")
        return state.SkipWithError("the engine is not on JACK");
    const std::string tone = rig.folder().path() + "/tone.wav", silence = rig.folder().path() + "/silence.wav";
    const test::AudioFileFormat pcm{.samples = test::AudioFileFormat::Samples::Pcm16};
    if (!test::writeSineFile(tone, pcm, 1000.0, 120.0, 0.5f) ||
        !test::writeAudioFile(silence, pcm, framesFromSeconds(120.0), [](std::int64_t, float* f) { f[0] = f[1] = 0; }))
        return state.SkipWithError("cannot write the decks' files");
    for (const auto& [deck, path] : {std::pair{1, tone}, std::pair{2, silence}}) {
        Ref<Turntable> turntable = model.turntableNumber(deck);
        turntable->song()->setURL(Value(Url::fileURL(path)));
        if (!RunLoop::main().runUntil([&] { return turntable->song()->loadingSuccess(); }, 10.0))
            return state.SkipWithError("a deck did not load");
    }
    for (int n : {1, 2}) {
        const std::string ours = std::string(JackAudioDevice::kClientName) + ":out_" + std::to_string(n);
        if (std::system(("jack_connect '" + ours + "' '" + controller.audioInPort(n) + "'").c_str()) != 0)
            return state.SkipWithError("cannot connect the engine to the controller");
    }
    model.turntableNumber(1)->setIsPlaying(true);
    model.turntableNumber(2)->setIsPlaying(true);

    // Peaks of the cycles from the frame time `from` on, taken as they come.
    std::size_t seen = 0;
    auto firstCycle = [&](std::uint32_t from, auto&& holds) -> std::optional<std::uint32_t> {
        const auto all = controller.cycles();
        for (std::size_t i = seen; i < all.size(); ++i) {
            if (static_cast<std::int32_t>(all[i].frameTime - from) < 0) continue;
            if (holds(all[i].peak)) {
                seen = i;
                return all[i].frameTime;
            }
        }
        return std::nullopt;
    };
    // The crossfader's two ends, as the controller hears them.
    auto levelAfter = [&](std::uint8_t value) {
        controller.schedule({0xB0, 0x07, value});
        RunLoop::main().runUntil([] { return false; }, 0.5);
        const auto all = controller.cycles();
        seen = all.size();
        return all.empty() ? 0.0f : all.back().peak;
    };
    const float quiet = levelAfter(0x7F), loud = levelAfter(0x00);
    levelAfter(0x7F);
    if (!(loud > 4 * quiet + 1e-4f)) return state.SkipWithError("the crossfader does not silence deck 1");
    const float threshold = (quiet + loud) / 2;

    constexpr int kTrials = 200;
    std::vector<double> cycles;
    int lost = 0;
    std::mt19937 random(11);
    for (auto _ : state) {
        for (int i = 0; i < kTrials; ++i) {
            const std::size_t sentBefore = controller.sent().size();
            controller.schedule({0xB0, 0x07, 0x00});
            std::optional<std::uint32_t> written, audible;
            RunLoop::main().runUntil(
                [&] {
                    if (!written) {
                        const auto sent = controller.sent();
                        if (sent.size() > sentBefore) written = sent[sentBefore].frameTime;
                    }
                    if (written) audible = firstCycle(*written, [&](float peak) { return peak > threshold; });
                    return audible.has_value();
                },
                1.0);
            if (written && audible) {
                cycles.push_back(static_cast<double>(static_cast<std::int32_t>(*audible - *written)) / kPeriod);
            } else {
                ++lost;
            }
            // Back to deck 2's end, quiet again, then a pause of a few cycles.
            controller.schedule({0xB0, 0x07, 0x7F});
            const std::uint32_t backAt = controller.frameTime();
            RunLoop::main().runUntil(
                [&] {
                    return firstCycle(backAt + kPeriod, [&](float peak) { return peak < threshold / 4; }).has_value();
                },
                1.0);
            RunLoop::main().runUntil([] { return false; }, 0.01 + 0.001 * static_cast<double>(random() % 10));
        }
    }
    model.turntableNumber(1)->setIsPlaying(false);
    model.turntableNumber(2)->setIsPlaying(false);
    engine->device()->stop();
    if (cycles.empty()) return state.SkipWithError("the tone never came");
    reportCycles(state, kTrials, lost, cycles);
    state.counters["xruns"] = static_cast<double>(engine->device()->xrunCount());
}
BENCHMARK(BM_AudibleChange)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

double residentBytes() {
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE));
}

void BM_RssPerDevice(benchmark::State& state) {
    Rig rig;
    if (!rig.isReady()) return state.SkipWithError("no JACK server");
    const int count = static_cast<int>(state.range(0));
    // A mapping file of 64 controls and 64 outputs.
    Array controls, outputs;
    for (int i = 0; i < 64; ++i) {
        controls.push_back(entry(i % 2 ? 3 : 1, i, i % 2 ? "mixer.crossfade" : "turntable1.playPause"));
        outputs.push_back(entry(1, i, "turntable1.isPlaying"));
    }
    const std::string path = rig.folder().path() + "/Bench." + kMidiMappingFileExtension;
    if (!PropertyList::writeFile(Value(Dictionary{{"controls", Value(controls)}, {"outputs", Value(outputs)}}), path,
                                 PropertyList::Format::XML))
        return state.SkipWithError("cannot write the mapping file");
    std::vector<std::unique_ptr<test::JackMidiController>> controllers;
    std::vector<Ref<QOMidiDevice>> devices;
    double alone = 0, connected = 0;
    for (auto _ : state) {
        for (int i = 0; i < count; ++i)
            controllers.push_back(std::make_unique<test::JackMidiController>("bench-rss-" + std::to_string(i)));
        // Listed, and the process's memory settled with the controllers alone.
        RunLoop::main().runUntil([&] { return rig.backend().sources().size() >= static_cast<std::size_t>(count); },
                                 5.0);
        RunLoop::main().runUntil([] { return false; }, 0.5);
        alone = residentBytes();
        for (auto& c : controllers) {
            Ref<MidiEndpoint> source, destination;
            for (const auto& s : rig.backend().sources())
                if (s->key() == c->outPort()) source = s;
            for (const auto& d : rig.backend().destinations())
                if (d->key() == c->inPort()) destination = d;
            if (!source || !destination) return state.SkipWithError("a controller's ports did not appear");
            auto device = make<QOMidiDevice>(source, destination, &rig.backend());
            device->setConfiguration(QOMidiConfiguration::initWithConfigFile(path));
            if (!device->isActive()) return state.SkipWithError("a device did not start");
            devices.push_back(std::move(device));
        }
        RunLoop::main().runUntil([] { return false; }, 0.5);
        connected = residentBytes();
    }
    devices.clear();
    controllers.clear();
    state.counters["devices"] = count;
    state.counters["rss_per_device_KiB"] = (connected - alone) / count / 1024;
}
BENCHMARK(BM_RssPerDevice)->Arg(8)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// One model's input and the first byte pair of its answer (any value).
struct RoundTrip {
    const char* file;          // the built-in file; none: the floor's plain file
    std::vector<Bytes> press;  // the last message is the one answered
    std::vector<Bytes> release;
    std::uint8_t answerStatus, answerData;
};

const RoundTrip kFloorRoundTrip{nullptr, {{0xB0, 0x07, 0x00}}, {}, 0xB0, 0x08};
const RoundTrip kRoundTrips[] = {
    {"Denon MC4000",
     {{0x94, 0x03, 0x7F}, {0x9A, 0x7F, 0x7F}, {0x9A, 0x7F, 0x00}},  // pad mode 3, confirmed
     {},
     0x94,
     0x14},                                                                               // its layer's first pad LED
    {"Numark Control", {{0x90, 0x48, 0x7F}}, {{0x90, 0x48, 0x00}}, 0x90, 0x56},           // scratch button LED
    {"Numark Mixdeck Quad", {{0x90, 0x4B, 0x7F}}, {{0x90, 0x4B, 0x00}}, 0x90, 0x47},      // time button LED
    {"Pioneer DDJ-SX2", {{0x90, 0x6D, 0x7F}}, {{0x90, 0x6D, 0x00}}, 0x90, 0x6D},          // pad mode LED
    {"Pioneer DDJ-WeGO2", {{0x94, 0x46, 0x7F}}, {{0x94, 0x46, 0x00}}, 0x94, 0x46},        // toggled pad LED
    {"Reloop Digital Jockey", {{0x90, 0x1B, 0x7F}, {0x90, 0x1B, 0x00}}, {}, 0x90, 0x1B},  // jog mode LEDs
    {"Hercules Mk2", {{0xB0, 0x07, 0x7F}}, {{0xB0, 0x07, 0x00}}, 0xB0, 0x0F},             // mode LEDs
    {"Reloop Beatpad 2", {{0x92, 0x32, 0x7F}}, {{0x82, 0x32, 0x00}}, 0x92, 0x32},         // jog-FX LED
    {"SNC02",
     {{0x90, 0x24, 0x7F}, {0x91, 0x24, 0x7F}},
     {{0x90, 0x24, 0x00}, {0x91, 0x24, 0x00}},  // jog cancel
     0x92,
     0x2A},
};

// Runs the main loop until `done`, asking every half millisecond: the
// controller's arrivals do not wake the loop.
bool runPolling(const std::function<bool()>& done, double timeout) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(timeout);
    while (std::chrono::steady_clock::now() < end) {
        RunLoop::main().runUntil([] { return false; }, 0.0005);
        if (done()) return true;
    }
    return done();
}

// Cycles from the controller's write of the answered message to the answer,
// over `trials`; `lost` counts trials without an answer within 1 s.
std::vector<double> roundTripCycles(Rig& rig, test::JackMidiController& controller, const std::string& file,
                                    const RoundTrip& trip, int trials, int& lost) {
    Ref<MidiEndpoint> source, destination;
    if (!rig.endpoints(controller, source, destination)) return {};
    auto device = make<QOMidiDevice>(source, destination, &rig.backend());
    device->setConfiguration(QOMidiConfiguration::initWithConfigFile(file));
    RunLoop::main().runUntil([] { return false; }, 0.5);  // set-up and its bytes
    std::mt19937 random(11);
    std::vector<double> cycles;
    for (int i = 0; i < trials; ++i) {
        std::vector<Bytes> press = trip.press;
        if (!trip.file) press.back()[2] = static_cast<std::uint8_t>(i % 2 ? 20 + i % 50 : 80 + i % 40);
        const std::size_t before = controller.received().size();
        for (const Bytes& message : press) controller.schedule(message);
        const bool answered = runPolling(
            [&] {
                const auto all = controller.received();
                for (std::size_t k = before; k < all.size(); ++k)
                    if (all[k].bytes.size() == 3 && all[k].bytes[0] == trip.answerStatus &&
                        all[k].bytes[1] == trip.answerData) {
                        const auto sent = controller.sent();
                        const auto written = std::find_if(sent.rbegin(), sent.rend(),
                                                          [&](const auto& s) { return s.bytes == press.back(); });
                        if (written == sent.rend()) return false;
                        cycles.push_back(
                            static_cast<double>(static_cast<std::int32_t>(all[k].frameTime - written->frameTime)) /
                            kPeriod);
                        return true;
                    }
                return false;
            },
            1.0);
        if (!answered) ++lost;
        for (const Bytes& message : trip.release) controller.schedule(message);
        RunLoop::main().runUntil([] { return false; }, (2000 + random() % 3000) * 1e-6);
    }
    device->destroy();
    RunLoop::main().runUntil([] { return false; }, 0.2);
    return cycles;
}

void BM_ControllerRoundTrip(benchmark::State& state) {
    const RoundTrip& trip = kRoundTrips[state.range(0)];
    state.SetLabel(trip.file);
    Rig rig;
    // The model's own port name, so the built-in file fits it.
    const Value names = PropertyList::readFile(resourcesFolder() + "/MIDI Mappings/" + trip.file + ".mixloMidiMapping")
                            .dictionaryValue()
                            .get("endpointName");
    if (names.kind() != Value::Kind::Array || !rig.isReady()) return state.SkipWithError("no file or JACK server");
    test::JackMidiController controller(names.arrayValue().front().stringValue());
    const std::string floorFile = rig.folder().path() + "/Floor." + kMidiMappingFileExtension;
    if (!controller.isActive() || !PropertyList::writeFile(Value(Dictionary{{"controls", Value(kCrossfaderIn)},
                                                                            {"outputs", Value(kCrossfaderOut)}}),
                                                           floorFile, PropertyList::Format::XML))
        return state.SkipWithError("no controller or floor file");
    constexpr int kTrials = 500;
    int lost = 0, floorLost = 0;
    std::vector<double> cycles, floor;
    for (auto _ : state) {
        floor = roundTripCycles(rig, controller, floorFile, kFloorRoundTrip, kTrials, floorLost);
        cycles = roundTripCycles(rig, controller,
                                 resourcesFolder() + "/MIDI Mappings/" + trip.file + ".mixloMidiMapping", trip, kTrials,
                                 lost);
    }
    if (cycles.empty() || floor.empty()) return state.SkipWithError("no answer arrived");
    reportCycles(state, kTrials, lost, cycles);
    state.counters["floor_lost"] = floorLost;
    state.counters["floor_p50_cycles"] = percentile(floor, 0.5);
    state.counters["floor_p99_cycles"] = percentile(floor, 0.99);
    state.counters["p99_over_floor_cycles"] = percentile(cycles, 0.99) - percentile(floor, 0.99);
}
BENCHMARK(BM_ControllerRoundTrip)
    ->DenseRange(0, static_cast<int>(std::size(kRoundTrips)) - 1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The decks' positions: each plays on from where it was set, with the host clock.
class MovingAudioTime : public TurntableAudioTimeDelegate {
public:
    float currentAbsoluteTimeForTurntable(Turntable& turntable) override {
        const double since = static_cast<double>(hostTimeNanoseconds() - start_) * 1e-9;
        return static_cast<float>(std::fmod(since + (turntable.turntableNumber() == 2 ? 37.0 : 0.0), 280.0));
    }

private:
    std::uint64_t start_ = hostTimeNanoseconds();
};

// Both decks hold a 300 s song at 120 BPM and play, their positions moving.
struct PlayingDecks {
    PlayingDecks() {
        Array beats;
        for (double t = 0.1; t < 300.0; t += 0.5) beats.push_back(Value(t));
        for (std::int32_t n = 1; n <= 2; ++n) {
            Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(n);
            deck->song()->setDuration(300.0f);
            deck->song()->setBeats(Value(beats));
            deck->song()->setFirstDownBeatIndex(0);
            deck->song()->setLoadingSuccess(true);
            deck->setAudioTimeDelegate(&time);
            deck->setIsPlaying(true);
        }
        // What the engine's model update does for the displays while it plays.
        shown = Timer::scheduledTimer(0.05, true, [](Timer&) {
            for (std::int32_t n = 1; n <= 2; ++n) {
                Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(n);
                const float at = deck->currentAudioTime();
                deck->song()->setCurrentTime(at);
                deck->display()->setCurrentDisplayTime(
                    deck->display()->showElapsedTime() ? at : at - deck->song()->duration());
            }
        });
    }
    ~PlayingDecks() {
        shown->invalidate();
        for (std::int32_t n = 1; n <= 2; ++n) {
            Ref<Turntable> deck = MXModel::sharedMXModel().turntableNumber(n);
            deck->setIsPlaying(false);
            deck->setAudioTimeDelegate(nullptr);
        }
    }
    MovingAudioTime time;
    Ref<Timer> shown;
};

// One device on the controller's ports under a steady jog input.
struct LoadRun {
    double cpuShare = 0, bytesPerSecond = 0, gapP99Ms = 0, probeP99MsFirst = 0, probeP99MsLast = 0;
    std::string busiest;  // the message sent most often: its status and data bytes
    bool ok = false;
};

LoadRun underJogLoad(Rig& rig, test::JackMidiController& controller, const std::string& file, double seconds) {
    LoadRun run;
    Ref<MidiEndpoint> source, destination;
    if (!rig.endpoints(controller, source, destination)) return run;
    auto device = make<QOMidiDevice>(source, destination, &rig.backend());
    device->setConfiguration(QOMidiConfiguration::initWithConfigFile(file));
    RunLoop::main().runUntil([] { return false; }, 1.0);  // set-up and its bytes
    constexpr double kRate = 2000;
    const auto total = static_cast<std::int64_t>(seconds * kRate);
    const std::size_t before = controller.received().size();
    const auto start = std::chrono::steady_clock::now();
    auto elapsed = [&] { return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(); };
    std::atomic<bool> done{false};
    std::thread sending([&] {
        for (std::int64_t n = 0; n < total; ++n) {
            std::this_thread::sleep_until(start + std::chrono::nanoseconds(static_cast<std::int64_t>(n * 1e9 / kRate)));
            controller.schedule({0xB0, 0x19, static_cast<std::uint8_t>(n % 2 ? 0x01 : 0x7F)});
            if (n % 200 == 0) controller.sentCount();  // keeps the controller's log of writes from filling
        }
        done = true;
        RunLoop::main().dispatchAsync([] {});
    });
    // Probes: posted every 10 ms, each noting how long it waited in the main
    // queue; one still queued when the run ends writes into its own copy.
    auto waits = std::make_shared<std::vector<std::pair<double, double>>>();  // (seconds since start, ms waited)
    double nextProbe = 0;
    const double cpuBefore = threadCpuSeconds();
    RunLoop::main().runUntil(
        [&] {
            const double t = elapsed();
            if (t >= nextProbe) {
                nextProbe = t + 0.01;
                RunLoop::main().dispatchAsync([waits, t, start] {
                    const double now = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
                    waits->emplace_back(t, (now - t) * 1000.0);
                });
            }
            return done.load();
        },
        seconds + 30);
    sending.join();
    const double cpu = threadCpuSeconds() - cpuBefore, wall = elapsed();
    RunLoop::main().runUntil([] { return false; }, 0.3);
    const auto all = controller.received();
    device->destroy();
    RunLoop::main().runUntil([] { return false; }, 0.3);

    std::map<std::pair<std::uint8_t, std::uint8_t>, std::vector<std::uint32_t>> byMessage;
    std::size_t bytes = 0;
    for (std::size_t i = before; i < all.size(); ++i) {
        bytes += all[i].bytes.size();
        if (all[i].bytes.size() >= 2) byMessage[{all[i].bytes[0], all[i].bytes[1]}].push_back(all[i].frameTime);
    }
    const auto busiest = std::max_element(byMessage.begin(), byMessage.end(), [](const auto& a, const auto& b) {
        return a.second.size() < b.second.size();
    });
    std::vector<double> gaps;
    if (busiest != byMessage.end()) {
        char name[8];
        std::snprintf(name, sizeof name, "%02X %02X", busiest->first.first, busiest->first.second);
        run.busiest = name;
        for (std::size_t k = 1; k < busiest->second.size(); ++k)
            gaps.push_back(static_cast<double>(static_cast<std::int32_t>(busiest->second[k] - busiest->second[k - 1])) /
                           kSessionSampleRate * 1000.0);
    }
    const double window = std::min(10.0, seconds / 3);
    std::vector<double> first, last;
    for (const auto& [t, ms] : *waits) {
        if (t < window) first.push_back(ms);
        if (t >= seconds - window && t < seconds) last.push_back(ms);
    }
    run.cpuShare = wall > 0 ? cpu / wall : 0;
    run.bytesPerSecond = static_cast<double>(bytes) / wall;
    run.gapP99Ms = percentile(gaps, 0.99);
    run.probeP99MsFirst = percentile(first, 0.99);
    run.probeP99MsLast = percentile(last, 0.99);
    run.ok = true;
    return run;
}

const char* const kDisplayModels[] = {"Pioneer DDJ-SZ",   "Numark Mixtrack Quad", "Reloop Mixon 4",
                                      "Reloop Beatpad 2", "Pioneer DDJ-WeGO3",    "Numark Mixdeck Quad"};

void BM_DisplaysAndRings(benchmark::State& state) {
    const std::string model = kDisplayModels[state.range(0)];
    const double seconds = static_cast<double>(state.range(1));
    state.SetLabel(model);
    Rig rig;
    const std::string file = resourcesFolder() + "/MIDI Mappings/" + model + ".mixloMidiMapping";
    const Value names = PropertyList::readFile(file).dictionaryValue().get("endpointName");
    if (names.kind() != Value::Kind::Array || !rig.isReady()) return state.SkipWithError("no file or JACK server");
    test::JackMidiController controller(names.arrayValue().front().stringValue());
    const std::string floorFile = rig.folder().path() + "/Floor." + kMidiMappingFileExtension;
    if (!controller.isActive() || !PropertyList::writeFile(Value(Dictionary{{"controls", Value(kCrossfaderIn)},
                                                                            {"outputs", Value(kCrossfaderOut)}}),
                                                           floorFile, PropertyList::Format::XML))
        return state.SkipWithError("no controller or floor file");
    PlayingDecks decks;
    LoadRun ours, floor;
    for (auto _ : state) {
        ours = underJogLoad(rig, controller, file, seconds);
        floor = underJogLoad(rig, controller, floorFile, seconds);
    }
    if (!ours.ok || !floor.ok) return state.SkipWithError("the controller's ports did not appear");
    if (ours.bytesPerSecond < 1)
        return state.SkipWithError("the model sent nearly nothing: no display or ring work timed");
    state.SetLabel(model + ", busiest " + ours.busiest);
    state.counters["main_cpu_share"] = ours.cpuShare;
    state.counters["floor_main_cpu_share"] = floor.cpuShare;
    state.counters["cpu_over_floor"] = ours.cpuShare - floor.cpuShare;
    state.counters["bytes_per_s"] = ours.bytesPerSecond;
    state.counters["busiest_gap_p99_ms"] = ours.gapP99Ms;
    state.counters["queue_wait_p99_ms_first"] = ours.probeP99MsFirst;
    state.counters["queue_wait_p99_ms_last"] = ours.probeP99MsLast;
    state.counters["floor_queue_wait_p99_ms_last"] = floor.probeP99MsLast;
}
BENCHMARK(BM_DisplaysAndRings)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int>(std::size(kDisplayModels)) - 1, 1), {60}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The application's back end, shared, on the rig's server while it lives.
struct SharedJackBackend {
    SharedJackBackend() {
        ::setenv("MIXLO_MIDI_API", "jack", 1);
        MidiBackend::setShared(MidiBackend::makeDefault());
    }
    ~SharedJackBackend() { MidiBackend::setShared(nullptr); }
};

void BM_SysexTransfer(benchmark::State& state) {
    Rig rig;
    if (!rig.isReady()) return state.SkipWithError("no JACK server");
    SharedJackBackend shared;
    test::JackMidiController loader("sysex-bench");
    Ref<MidiEndpoint> destination;
    if (!MidiBackend::shared() || !loader.isActive() ||
        !RunLoop::main().runUntil(
            [&] {
                for (const auto& d : MidiBackend::shared()->destinations())
                    if (d->key() == loader.inPort()) destination = d;
                return bool(destination);
            },
            test::kArrivalSeconds))
        return state.SkipWithError("no loader on the server");
    int finished = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOMidiSysexSendRequestFinishedNotification,
                                                                    nullptr, [&](const Notification&) { ++finished; });
    Bytes image;
    for (int block = 0; block < 256; ++block) {
        image.push_back(0xF0);
        for (int i = 0; i < 254; ++i) image.push_back(static_cast<std::uint8_t>((block * 5 + i) & 0x7F));
        image.push_back(0xF7);
    }
    double cpu = 0, wall = 0;
    std::size_t before = 0;
    for (auto _ : state) {
        before = loader.received().size();
        Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(image);
        const double cpuBefore = threadCpuSeconds();
        const auto start = std::chrono::steady_clock::now();
        if (!request->sendToDestinationEndpoint(destination)) return state.SkipWithError("the transfer was refused");
        if (!RunLoop::main().runUntil([&] { return finished == 1; }, 120.0) || !request->isFinished())
            return state.SkipWithError("the transfer did not finish");
        cpu = threadCpuSeconds() - cpuBefore;
        wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }
    observer->invalidate();
    RunLoop::main().runUntil([&] { return loader.received().size() >= before + image.size() / 256; }, 5.0);
    const auto all = loader.received();
    std::size_t bytes = 0, lastChunk = 0;
    for (std::size_t i = before; i < all.size(); ++i) bytes += lastChunk = all[i].bytes.size();
    if (bytes != image.size() || all.size() < before + 2)
        return state.SkipWithError(("the loader got " + std::to_string(bytes) + " of " + std::to_string(image.size()) +
                                    " bytes (missed cycles)")
                                       .c_str());
    // From the first chunk to the last, every byte but the last chunk's went by.
    const double seconds =
        static_cast<std::uint32_t>(all.back().frameTime - all[before].frameTime) / kSessionSampleRate;
    const double rate = static_cast<double>(bytes - lastChunk) / seconds;
    state.counters["bytes_per_s"] = rate;
    state.counters["rate_over_wire"] = rate / 3125.0;
    state.counters["main_cpu_share"] = wall > 0 ? cpu / wall : 0;
    state.counters["seconds"] = wall;
}
BENCHMARK(BM_SysexTransfer)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

// |gap - expected| of each gap between the frames, where `counts` says which gaps count.
std::vector<double> spacingErrors(const std::vector<std::uint32_t>& frames, double expected,
                                  const std::function<bool(std::size_t)>& counts) {
    std::vector<double> errors;
    for (std::size_t k = 1; k < frames.size(); ++k)
        if (counts(k))
            errors.push_back(
                std::abs(static_cast<double>(static_cast<std::int32_t>(frames[k] - frames[k - 1])) - expected));
    return errors;
}

void BM_ClockJitter(benchmark::State& state) {
    const auto bpm = static_cast<double>(state.range(0));
    const auto seconds = static_cast<double>(state.range(1));
    state.SetLabel(std::to_string(state.range(0)) + " BPM");
    Rig rig;
    if (!rig.isReady()) return state.SkipWithError("no JACK server");
    SharedJackBackend shared;
    ::setenv("MIXLO_AUDIO_DEVICE", "jack", 1);
    UserDefaults::standard().setObject(Value(std::int64_t{1}), "Clock Pad:out.midiClock");
    auto manager = make<QOMidiController>();
    manager->awakeFromNib();
    test::JackMidiController pad("Clock Pad", 2), peerPad("Peer Pad");
    auto engine = make<MXTAudioController>();
    engine->awakeFromNib();
    if (!pad.isActive() || !peerPad.isActive() || !engine->device() || engine->device()->name() != "jack" ||
        !RunLoop::main().runUntil([&] { return manager->devices().size() == 2; }, test::kArrivalSeconds))
        return state.SkipWithError("no pads or no engine on the server");
    for (int n : {1, 2}) {
        const std::string ours = std::string(JackAudioDevice::kClientName) + ":out_" + std::to_string(n);
        if (std::system(("jack_connect '" + ours + "' '" + pad.audioInPort(n) + "'").c_str()) != 0)
            return state.SkipWithError("cannot connect the engine to the pad");
    }
    // The click track: one click on every beat from 0.25 s on.
    const double beat = 60.0 / bpm;
    const std::string clicks = rig.folder().path() + "/clicks.wav";
    const auto beatFrames = beat * kSessionSampleRate;
    const test::AudioFileFormat pcm{.samples = test::AudioFileFormat::Samples::Pcm16};
    const auto clickFrame = [&](std::int64_t k) {
        return std::llround((0.25 + static_cast<double>(k) * beat) * kSessionSampleRate);
    };
    if (!test::writeAudioFile(clicks, pcm, framesFromSeconds(seconds + 10), [&](std::int64_t i, float* f) {
            const std::int64_t k = std::llround((static_cast<double>(i) / kSessionSampleRate - 0.25) / beat);
            f[0] = f[1] = k >= 0 && i == clickFrame(k) ? 0.9f : 0.0f;
        }))
        return state.SkipWithError("cannot write the click track");
    MXModel& model = MXModel::sharedMXModel();
    Ref<Turntable> deck = model.turntableNumber(1);
    deck->song()->setURL(Value(Url::fileURL(clicks)));
    if (!RunLoop::main().runUntil([&] { return deck->song()->loadingSuccess(); }, test::kArrivalSeconds))
        return state.SkipWithError("the click track did not load");
    Array beats;
    for (std::int64_t k = 0; 0.25 + static_cast<double>(k) * beat < seconds + 10; ++k)
        beats.push_back(Value(static_cast<double>(clickFrame(k)) / kSessionSampleRate));
    deck->song()->setBeats(Value(beats));
    deck->song()->setFirstDownBeatIndex(0);
    deck->song()->setTimeSignatureIndex(4);
    deck->setPreservesPitch(false);
    model.mixer()->setMasterCrossfade(0.0f);
    auto clock = make<QOMidiClockController>();
    clock->awakeFromNib();

    test::ChildGuard peer(
        test::spawnProcess({"jack_midi_clock", "-b", std::to_string(static_cast<int>(bpm)), "-B", peerPad.inPort()},
                           {rig.folder().path() + "/peer.log", "", true}));
    if (peer.pid() <= 0) return state.SkipWithError("jack_midi_clock did not start");
    RunLoop::main().runUntil([] { return false; }, 1.0);
    const auto drain = [&] {
        pad.received();
        pad.onsets();
        peerPad.received();
        return false;
    };
    for (auto _ : state) {
        std::system("echo play | jack_transport >/dev/null 2>&1");
        deck->setIsPlaying(true);
        RunLoop::main().runUntil(drain, seconds);
        deck->setIsPlaying(false);
        std::system("echo stop | jack_transport >/dev/null 2>&1");
    }
    RunLoop::main().runUntil(drain, 0.5);
    peer.stop(SIGTERM);
    clock = nullptr;
    engine->device()->stop();
    manager->handleTerminate();
    UserDefaults::standard().removeObject("Clock Pad:out.midiClock");

    const auto tickFrames = [](const std::vector<test::JackMidiController::Received>& received) {
        std::vector<std::uint32_t> ticks;
        bool started = false;
        for (const auto& r : received) {
            started = started || r.bytes == Bytes{0xFA};
            if (started && r.bytes == Bytes{0xF8}) ticks.push_back(r.frameTime);
        }
        return ticks;
    };
    const std::vector<std::uint32_t> ours = tickFrames(pad.received()), theirs = tickFrames(peerPad.received());
    const std::vector<std::uint32_t> onsets = pad.onsets();
    if (ours.size() < 24 * 8 || theirs.size() < 24 * 8) return state.SkipWithError("too few ticks arrived");
    const double period = beatFrames / 24;
    const auto oursErrors = spacingErrors(ours, period, [](std::size_t k) { return k % 24 != 0; });
    const auto theirErrors = spacingErrors(theirs, period, [](std::size_t) { return true; });
    std::vector<double> offsets;
    for (std::size_t b = 0; b * 24 < ours.size(); ++b) {
        const std::uint32_t first = ours[b * 24];
        double nearest = beatFrames;
        for (std::uint32_t onset : onsets) {
            const auto d = static_cast<double>(static_cast<std::int32_t>(first - onset));
            if (std::abs(d) < std::abs(nearest)) nearest = d;
        }
        if (std::abs(nearest) < beatFrames / 2) offsets.push_back(nearest);
    }
    if (offsets.empty()) return state.SkipWithError("no click was heard");
    const double middle = percentile(offsets, 0.5);
    std::vector<double> spread;
    for (double o : offsets) spread.push_back(std::abs(o - middle) / (kSessionSampleRate / 1000));
    state.counters["ours_p50_frames"] = percentile(oursErrors, 0.5);
    state.counters["ours_p99_frames"] = percentile(oursErrors, 0.99);
    state.counters["ours_max_frames"] = percentile(oursErrors, 1.0);
    state.counters["peer_p50_frames"] = percentile(theirErrors, 0.5);
    state.counters["peer_p99_frames"] = percentile(theirErrors, 0.99);
    state.counters["peer_max_frames"] = percentile(theirErrors, 1.0);
    state.counters["p99_over_peer_frames"] = percentile(oursErrors, 0.99) - percentile(theirErrors, 0.99);
    state.counters["beat_to_click_median_ms"] = middle / (kSessionSampleRate / 1000);
    state.counters["beat_to_click_p99_ms"] = percentile(spread, 0.99);
    state.counters["beats"] = static_cast<double>(offsets.size());
    state.counters["late"] = static_cast<double>(MidiBackend::shared()->lateMessages());
}
BENCHMARK(BM_ClockJitter)->Args({120, 300})->Args({174, 300})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
