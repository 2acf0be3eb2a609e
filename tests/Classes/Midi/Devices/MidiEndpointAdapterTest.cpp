// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>
#include <vector>

#include "Classes/Midi/Devices/MidiEndpointDestination.h"
#include "Classes/Midi/Devices/MidiEndpointSource.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/Clock.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

// Records what it is handed; fails a check when called while it is not added.
class CountingReceiver : public MidiPacketReceiver {
public:
    void receiveMidiPacket(std::span<const std::uint8_t> bytes, std::uint64_t hostTime, std::uint64_t now) override {
        if (!added.load()) callsWhileRemoved.fetch_add(1);
        packets.fetch_add(1);
        if (keep) received.push_back({std::vector<std::uint8_t>(bytes.begin(), bytes.end()), hostTime, now});
    }
    std::optional<std::uint64_t> receiveIdle(std::uint64_t) override {
        if (!added.load()) callsWhileRemoved.fetch_add(1);
        return deadline;
    }
    struct Received {
        std::vector<std::uint8_t> bytes;
        std::uint64_t hostTime, now;
    };
    std::atomic<bool> added{false};
    std::atomic<int> callsWhileRemoved{0};
    std::atomic<int> packets{0};
    bool keep = false;
    std::vector<Received> received;  // read after a flush
    std::optional<std::uint64_t> deadline;
};

class MidiEndpointAdapterTest : public ::testing::Test {
protected:
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>(2.0);
    VirtualMidiBus bus{clock};
    Ref<MidiEndpoint> source = bus.addSource({"in", "Pad In", "pad", 0, "pad"});
    Ref<MidiEndpoint> destination = bus.addDestination({"out", "Pad Out", "pad", 0, "pad"});
};

TEST_F(MidiEndpointAdapterTest, ConnectsWithTheFirstReceiverAndHandsEachPacketToEveryReceiver) {
    MidiEndpointSource adapter(bus, source);
    CountingReceiver a, b;
    a.keep = true;
    a.added = b.added = true;
    const std::uint8_t bytes[] = {0xB0, 0x07, 0x40};
    EXPECT_FALSE(bus.sendFromSource(*source, bytes)) << "nothing connected before a receiver";
    adapter.addReceiver(a);
    adapter.addReceiver(a);  // once only
    adapter.addReceiver(b);
    EXPECT_TRUE(adapter.isConnected());
    clock->advance(0.5);
    ASSERT_TRUE(bus.sendFromSource(*source, bytes));
    ASSERT_TRUE(bus.flush());
    ASSERT_EQ(a.received.size(), 1u);
    EXPECT_EQ(a.received[0].bytes, std::vector<std::uint8_t>(std::begin(bytes), std::end(bytes)));
    EXPECT_EQ(a.received[0].hostTime, 2'500'000'000u);
    EXPECT_EQ(a.received[0].now, 2'500'000'000u) << "the receive thread's now, on the bus's clock";
    EXPECT_EQ(b.packets.load(), 1);

    adapter.removeReceiver(a);
    a.added = false;
    EXPECT_TRUE(adapter.isConnected()) << "b still receives";
    adapter.removeReceiver(b);
    b.added = false;
    EXPECT_FALSE(adapter.isConnected());
    EXPECT_FALSE(bus.sendFromSource(*source, bytes));
    ASSERT_TRUE(bus.flush());
    EXPECT_EQ(a.callsWhileRemoved.load() + b.callsWhileRemoved.load(), 0);
}

TEST_F(MidiEndpointAdapterTest, IdleAnswersTheEarliestTimeAnyReceiverAsksFor) {
    MidiEndpointSource adapter(bus, source);
    CountingReceiver a, b, c;
    a.added = b.added = c.added = true;
    a.deadline = 9'000;
    b.deadline = 7'000;
    MidiInputConsumer& consumer = adapter;
    EXPECT_EQ(consumer.receiveIdle(5), std::nullopt) << "no receiver";
    adapter.addReceiver(a);
    adapter.addReceiver(c);
    EXPECT_EQ(consumer.receiveIdle(5), std::optional<std::uint64_t>(9'000));
    adapter.addReceiver(b);
    EXPECT_EQ(consumer.receiveIdle(5), std::optional<std::uint64_t>(7'000));
    adapter.removeReceiver(a);
    adapter.removeReceiver(b);
    adapter.removeReceiver(c);
}

TEST_F(MidiEndpointAdapterTest, AnOfflineSourceIsWarnedAboutAndNeverConnected) {
    bus.removeEndpoint(source);
    MidiEndpointSource adapter(bus, source);
    CountingReceiver a;
    test::LogCapture log;
    adapter.addReceiver(a);
    EXPECT_FALSE(adapter.isConnected());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Warning: MIDI: cannot receive from \"Pad In\"", 0), 0u) << log.lines[0];
    adapter.removeReceiver(a);
}

TEST_F(MidiEndpointAdapterTest, DestinationSendsEachMessageAsItsOwnEvent) {
    {
        MidiEndpointDestination adapter(bus, destination);
        const std::uint8_t packet[] = {0x90, 0x0B, 0x7F, 0xB0, 0x08, 0x40};
        adapter.sendMidiPacket(packet);
    }
    const auto sent = bus.sentMessages(*destination);
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0], (std::vector<std::uint8_t>{0x90, 0x0B, 0x7F}));
    EXPECT_EQ(sent[1], (std::vector<std::uint8_t>{0xB0, 0x08, 0x40}));
}

// Receivers come and go on this thread while another thread sends without a
// pause: a receiver is never called once its removal returned.
TEST_F(MidiEndpointAdapterTest, ReceiversComeAndGoWhilePacketsArrive) {
    MidiEndpointSource adapter(bus, source);
    CountingReceiver a, b;
    b.added = true;
    adapter.addReceiver(b);  // keeps the source connected through a's comings and goings
    std::atomic<bool> stop{false};
    std::thread sender([&] {
        const std::uint8_t bytes[] = {0x90, 0x24, 0x7F};
        while (!stop.load()) bus.sendFromSource(*source, bytes);
    });
    // At least 300 rounds, and on until packets have reached both receivers.
    for (int i = 0; i < 300 || a.packets.load() < 50 || b.packets.load() < 50; ++i) {
        a.added = true;
        adapter.addReceiver(a);
        if (i % 3 == 0) {
            adapter.removeReceiver(b);  // the last receiver goes: the source disconnects
            b.added = false;
            b.added = true;
            adapter.addReceiver(b);
        }
        adapter.removeReceiver(a);
        a.added = false;
    }
    stop = true;
    sender.join();
    ASSERT_TRUE(bus.flush());
    adapter.removeReceiver(b);
    b.added = false;
    EXPECT_EQ(a.callsWhileRemoved.load(), 0);
    EXPECT_EQ(b.callsWhileRemoved.load(), 0);
}

}  // namespace
}  // namespace mixlo
