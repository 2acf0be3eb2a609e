// SPDX-License-Identifier: GPL-3.0-or-later
// MIDI in over real JACK: from the moment a controller client writes an
// event to the moment it reaches a consumer on our receive thread, against
// the floor of RtMidi's own callback arrival in the same run. A private
// jackd (dummy driver, 128 frames) is started for the run.
#include <RtMidi.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Clock.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"

namespace {

using namespace mixlo;

constexpr int kEvents = 10000;
constexpr auto kSpacing = std::chrono::milliseconds(1);  // 1000 events per second

// Arrival times by the event's sequence number (its second data byte and the low bits of the first).
struct Arrivals {
    Arrivals() : times(kEvents) {}
    void arrive(const std::uint8_t* bytes, std::size_t size, std::uint64_t now) {
        if (size != 3) return;
        const int n = bytes[1] << 7 | bytes[2];
        if (n < kEvents) times[n].store(now, std::memory_order_relaxed);
        count.fetch_add(1, std::memory_order_release);
    }
    std::vector<std::atomic<std::uint64_t>> times;
    std::atomic<int> count{0};
};

// RtMidi's callback, straight on JACK's process thread: the floor.
void floorCallback(double, std::vector<unsigned char>* message, void* arrivals) {
    static_cast<Arrivals*>(arrivals)->arrive(message->data(), message->size(), hostTimeNanoseconds());
}

// Our path: the ring, the receive thread, the consumer.
class Consumer : public MidiInputConsumer {
public:
    explicit Consumer(Arrivals& arrivals) : arrivals_(arrivals) {}
    void receivePacket(const MidiPacket& p) override {
        arrivals_.arrive(p.bytes.data(), p.bytes.size(), hostTimeNanoseconds());
    }

private:
    Arrivals& arrivals_;
};

struct Percentiles {
    double p50 = 0, p99 = 0, max = 0;
};

// Latencies in milliseconds from each event's write to its arrival.
Percentiles percentiles(const std::vector<test::JackMidiController::Sent>& sent, const Arrivals& arrivals) {
    std::vector<double> latencies;
    for (const auto& s : sent) {
        const int n = s.bytes[1] << 7 | s.bytes[2];
        const std::uint64_t at = arrivals.times[n].load();
        if (at >= s.hostTime) latencies.push_back((at - s.hostTime) * 1e-6);
    }
    if (latencies.empty()) return {};
    std::sort(latencies.begin(), latencies.end());
    auto at = [&](double q) { return latencies[std::min(latencies.size() - 1, std::size_t(q * latencies.size()))]; };
    return {at(0.5), at(0.99), latencies.back()};
}

void BM_JackMidiInLatency(benchmark::State& state) {
    test::JackTestServer server("mixlo-midibench-" + std::to_string(::getpid()), {.period = 128});
    if (!server.start()) {
        state.SkipWithError("jackd did not start");
        return;
    }
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    test::JackMidiController controller("bench-ctl");
    if (!backend || !controller.isActive()) {
        state.SkipWithError("no MIDI back end or controller");
        return;
    }
    Ref<MidiEndpoint> source;
    test::waitFor(
        [&] {
            for (const auto& s : backend->sources())
                if (s->key() == controller.outPort()) source = s;
            return source != nullptr;
        },
        5.0);
    Arrivals ours, floor;
    Consumer consumer(ours);
    RtMidiIn peer(RtMidi::UNIX_JACK, "bench-floor");
    peer.setCallback(&floorCallback, &floor);
    unsigned index = 0;
    for (unsigned i = 0; i < peer.getPortCount(); ++i)
        if (peer.getPortName(i) == controller.outPort()) index = i;
    peer.openPort(index, "in");
    if (!source || !backend->connectSource(source, &consumer)) {
        state.SkipWithError("cannot connect to the controller");
        return;
    }
    for (auto _ : state) {
        for (int n = 0; n < kEvents; ++n) {
            controller.schedule({0xB0, static_cast<std::uint8_t>(n >> 7), static_cast<std::uint8_t>(n & 0x7F)});
            std::this_thread::sleep_for(kSpacing);
            if (n % 100 == 0) controller.sent();  // keeps the controller's log of writes from filling
        }
        test::waitFor([&] { return ours.count.load() >= kEvents && floor.count.load() >= kEvents; }, 10.0);
    }
    backend->disconnectSource(*source, &consumer);
    const auto sent = controller.sent();
    const Percentiles our = percentiles(sent, ours), peerFloor = percentiles(sent, floor);
    if (our.p50 <= 0 || peerFloor.p50 <= 0) {
        state.SkipWithError("no event arrived");
        return;
    }
    // A loaded machine makes JACK miss cycles, whose events are lost for both paths alike.
    state.counters["events"] = ours.count.load();
    state.counters["floor_events"] = floor.count.load();
    state.counters["p50_ms"] = our.p50;
    state.counters["p99_ms"] = our.p99;
    state.counters["max_ms"] = our.max;
    state.counters["floor_p50_ms"] = peerFloor.p50;
    state.counters["floor_p99_ms"] = peerFloor.p99;
    state.counters["p99_over_floor_ms"] = our.p99 - peerFloor.p99;
    state.counters["p50_ratio_to_floor"] = peerFloor.p50 > 0 ? our.p50 / peerFloor.p50 : 0;
}
BENCHMARK(BM_JackMidiInLatency)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace
