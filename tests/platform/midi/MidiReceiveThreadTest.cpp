// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <latch>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/midi/MidiPacketRing.h"
#include "platform/midi/MidiReceiveThread.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

Ref<MidiEndpoint> source(const char* name) {
    return make<MidiEndpoint>(MidiEndpoint::Direction::Source, MidiEndpoint::PortInfo{name, name, "", 0, ""});
}

// Packet n holds n % 300 + 1 bytes of the value n, stamped n.
std::vector<std::uint8_t> packet(std::uint64_t n) { return std::vector<std::uint8_t>(n % 300 + 1, n & 0x7F); }

TEST(MidiPacketRing, StoresWholePacketsUntilFullAndWrapsAround) {
    MidiPacketRing ring;
    const std::vector<std::uint8_t> bytes(1000, 0x42);
    std::size_t written = 0;
    while (ring.write(bytes.data(), bytes.size(), written)) ++written;
    EXPECT_EQ(written, MidiPacketRing::kCapacity / (bytes.size() + MidiPacketRing::kHeaderBytes));
    // Too big for the ring at all, and an empty packet, are told apart from a full ring.
    std::vector<std::uint8_t> out;
    std::uint64_t stamp = 0;
    ASSERT_TRUE(ring.read(out, stamp));
    EXPECT_EQ(stamp, 0u);
    const std::vector<std::uint8_t> huge(MidiPacketRing::kCapacity, 1);
    EXPECT_FALSE(ring.write(huge.data(), huge.size(), 1));
    // Reading makes room; the packets keep their order across the wrap.
    for (std::uint64_t n = written; n < written + 200; ++n) {
        const auto p = packet(n);
        while (!ring.write(p.data(), p.size(), n)) ASSERT_TRUE(ring.read(out, stamp));
    }
    std::uint64_t last = 0;
    while (ring.read(out, stamp)) {
        if (stamp >= written) {
            EXPECT_EQ(out, packet(stamp));
        }
        EXPECT_GE(stamp, last);
        last = stamp;
    }
    EXPECT_EQ(last, written + 199);
    EXPECT_TRUE(ring.isEmpty());
}

// Collects packets on the receive thread; optionally held at its first packet.
class Collector : public MidiInputConsumer {
public:
    void receivePacket(const MidiPacket& p) override {
        if (hold) {
            hold->count_down();
            release.wait();
            hold = nullptr;
        }
        std::lock_guard lock(mutex);
        stamps.push_back(p.hostTime);
        if (std::vector<std::uint8_t>(p.bytes.begin(), p.bytes.end()) != packet(p.hostTime)) ++corrupt;
    }
    std::latch* hold = nullptr;
    std::latch release{1};
    std::mutex mutex;
    std::vector<std::uint64_t> stamps;
    int corrupt = 0;
};

// Two producers on two ports, as two MIDI system threads would write; every
// packet arrives whole, in order per port, or is counted as dropped.
TEST(MidiReceiveThread, HandsOverEveryPacketOfConcurrentProducersInOrder) {
    MidiReceiveThread thread([] { return std::uint64_t(0); });
    Collector first, second;
    MidiInputPort* a = thread.addPort(source("a"), &first);
    MidiInputPort* b = thread.addPort(source("b"), &second);
    constexpr std::uint64_t kPackets = 20000;
    auto produce = [](MidiInputPort* port) {
        for (std::uint64_t n = 1; n <= kPackets; ++n) {
            const auto p = packet(n);
            port->deliver(p.data(), p.size(), n);
            if (n % 64 == 0) std::this_thread::yield();
        }
    };
    std::thread producerA(produce, a), producerB(produce, b);
    producerA.join();
    producerB.join();
    ASSERT_TRUE(thread.flush(10.0));
    for (auto* c : {&first, &second}) {
        std::lock_guard lock(c->mutex);
        EXPECT_EQ(c->corrupt, 0);
        EXPECT_TRUE(std::is_sorted(c->stamps.begin(), c->stamps.end()));
        EXPECT_EQ(std::adjacent_find(c->stamps.begin(), c->stamps.end()), c->stamps.end());
    }
    EXPECT_EQ(first.stamps.size() + a->droppedPackets(), kPackets);
    EXPECT_EQ(second.stamps.size() + b->droppedPackets(), kPackets);
    thread.removePort(a);
    thread.removePort(b);
}

TEST(MidiReceiveThread, AFullRingDropsCountsAndLogsOnce) {
    test::LogCapture log;
    MidiReceiveThread thread([] { return std::uint64_t(0); });
    Collector held;
    std::latch atFirstPacket(1);
    held.hold = &atFirstPacket;
    MidiInputPort* port = thread.addPort(source("held"), &held);
    auto deliver = [&](std::uint64_t n) {
        const auto p = packet(n);
        port->deliver(p.data(), p.size(), n);
    };
    deliver(300);  // 1 byte
    atFirstPacket.wait();
    // The consumer is busy: the ring fills, and what does not fit is dropped.
    std::uint64_t n = 301;
    while (port->droppedPackets() < 5) deliver(n++);
    held.release.count_down();
    ASSERT_TRUE(thread.flush(10.0));
    EXPECT_EQ(port->droppedPackets(), 5u);
    EXPECT_EQ(held.stamps.size(), n - 300 - 5);
    EXPECT_EQ(held.corrupt, 0);
    EXPECT_EQ(std::count(log.lines.begin(), log.lines.end(),
                         "Warning: MIDI: 5 packets from \"held\" were dropped: its input queue was full"),
              1);
    thread.removePort(port);
}

// A consumer that asks to be called back at a time, as the parser's wait for a 14-bit pair does.
class Waiter : public MidiInputConsumer {
public:
    void receivePacket(const MidiPacket& p) override { deadline = p.hostTime + 10'000'000; }
    std::optional<std::uint64_t> receiveIdle(std::uint64_t now) override {
        calls.push_back(now);
        if (deadline && now >= *deadline) deadline.reset();
        return deadline;
    }
    std::optional<std::uint64_t> deadline;
    std::vector<std::uint64_t> calls;
};

TEST(MidiReceiveThread, CallsConsumersBackAtTheTimeTheyAskFor) {
    // The host clock: the thread waits for the deadline by itself.
    MidiReceiveThread thread(&hostTimeNanoseconds);
    Waiter waiter;
    MidiInputPort* port = thread.addPort(source("w"), &waiter);
    const std::uint8_t msb[] = {0xB0, 0x07, 0x10};
    const std::uint64_t sent = hostTimeNanoseconds();
    port->deliver(msb, sizeof msb, sent);
    // Nothing else wakes the thread.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    thread.removePort(port);
    ASSERT_FALSE(waiter.calls.empty());
    EXPECT_GE(waiter.calls.back(), sent + 10'000'000);
    EXPECT_FALSE(waiter.deadline.has_value());
}

}  // namespace
}  // namespace mixlo
