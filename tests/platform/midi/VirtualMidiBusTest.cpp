// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Records packets and, like the parser waiting for the low half of a 14-bit
// pair, asks to be called back 10 ms after each packet.
class Recorder : public MidiInputConsumer {
public:
    void receivePacket(const MidiPacket& p) override {
        std::lock_guard lock(mutex);
        packets.push_back({Bytes(p.bytes.begin(), p.bytes.end()), p.hostTime});
        EXPECT_EQ(p.source->displayName(), "out");
        deadline = p.hostTime + 10'000'000;
    }
    std::optional<std::uint64_t> receiveIdle(std::uint64_t now) override {
        std::lock_guard lock(mutex);
        if (deadline && now >= *deadline) {
            timeouts.push_back(now);
            deadline.reset();
        }
        return deadline;
    }
    std::mutex mutex;
    std::vector<std::pair<Bytes, std::uint64_t>> packets;
    std::optional<std::uint64_t> deadline;
    std::vector<std::uint64_t> timeouts;
};

TEST(VirtualMidiBus, ListsTheTestsEndpointsAndAnnouncesChangesOnTheMainThread) {
    RunLoop::main().runOnce();  // what earlier tests left posted
    VirtualMidiBus bus(std::make_shared<ManualClock>());
    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(MidiBackend::kSetupChangedNotification, nullptr,
                                                                    [&](const Notification&) { ++changes; });
    auto source = bus.addSource({"ctl-out", "out", "ctl", 0x26AD65A2, "ctl"});
    auto destination = bus.addDestination({"ctl-in", "in", "ctl", 0x26AD65A2, "ctl"});
    EXPECT_EQ(changes, 0);  // not on the adding thread
    RunLoop::main().runOnce();
    EXPECT_EQ(changes, 2);
    ASSERT_EQ(bus.sources(), std::vector<Ref<MidiEndpoint>>{source});
    ASSERT_EQ(bus.destinations(), std::vector<Ref<MidiEndpoint>>{destination});
    EXPECT_TRUE(source->isSource());
    EXPECT_EQ(source->entity(), "ctl");
    EXPECT_EQ(source->usbID(), 0x26AD65A2u);
    EXPECT_EQ(source->usbLocationID(), 0u);
    EXPECT_TRUE(source->isOnline());

    bus.removeEndpoint(source);
    EXPECT_FALSE(source->isOnline());
    EXPECT_TRUE(destination->isOnline());
    EXPECT_TRUE(bus.sources().empty());
    RunLoop::main().runOnce();
    EXPECT_EQ(changes, 3);
}

TEST(VirtualMidiBus, CarriesPacketsBothWaysOnTheManualClock) {
    auto clock = std::make_shared<ManualClock>(100.0);
    VirtualMidiBus bus(clock);
    auto source = bus.addSource({"ctl-out", "out", "ctl", 0, "ctl"});
    auto destination = bus.addDestination({"ctl-in", "in", "ctl", 0, "ctl"});
    Recorder recorder;
    EXPECT_FALSE(bus.sendFromSource(*source, Bytes{0x90, 0x0B, 0x7F}));  // nothing connected yet
    ASSERT_TRUE(bus.connectSource(source, &recorder));

    // A high half alone: the consumer's time-out comes at 10 ms of the bus's clock, not before.
    ASSERT_TRUE(bus.sendFromSource(*source, Bytes{0xB0, 0x07, 0x10}));
    ASSERT_TRUE(bus.flush());
    clock->advance(0.0099);
    ASSERT_TRUE(bus.flush());
    EXPECT_TRUE(recorder.timeouts.empty());
    clock->advance(0.0002);
    ASSERT_TRUE(bus.flush());
    EXPECT_EQ(recorder.timeouts, std::vector<std::uint64_t>{100'010'100'000});
    ASSERT_TRUE(bus.sendFromSource(*source, Bytes{0x27, 0x05, 0xF8}));  // a packet need not start a message
    ASSERT_TRUE(bus.flush());
    EXPECT_EQ(recorder.packets, (std::vector<std::pair<Bytes, std::uint64_t>>{{{0xB0, 0x07, 0x10}, 100'000'000'000},
                                                                              {{0x27, 0x05, 0xF8}, 100'010'100'000}}));

    // Out: one message per event, running status written out.
    EXPECT_TRUE(bus.send(destination, Bytes{0xB0, 0x07, 0x40, 0x08, 0x41, 0x90, 0x0B, 0x7F}));
    EXPECT_EQ(bus.sentMessages(*destination),
              (std::vector<Bytes>{{0xB0, 0x07, 0x40}, {0xB0, 0x08, 0x41}, {0x90, 0x0B, 0x7F}}));
    clock->advance(0.5);
    EXPECT_TRUE(bus.send(destination, Bytes{0xFE}));
    EXPECT_EQ(bus.sentTimes(*destination),
              (std::vector<std::uint64_t>{100'010'100'000, 100'010'100'000, 100'010'100'000, 100'510'100'000}));

    bus.disconnectSource(*source, &recorder);
    EXPECT_FALSE(bus.sendFromSource(*source, Bytes{0x90, 0x0B, 0x7F}));
    bus.removeEndpoint(destination);
    EXPECT_FALSE(bus.send(destination, Bytes{0x90, 0x0B, 0x7F}));
}

TEST(VirtualMidiBus, OneSendTakesAtMostFourKilobytesAndSaysWhatItLeavesOut) {
    VirtualMidiBus bus(std::make_shared<ManualClock>());
    auto destination = bus.addDestination({"ctl-in", "in", "ctl", 0, "ctl"});
    test::LogCapture log;
    Bytes sysex(MidiBackend::kMaxSendBytes, 0x11);
    sysex.front() = 0xF0;
    sysex.back() = 0xF7;
    EXPECT_TRUE(bus.send(destination, sysex));
    Bytes tooLong(MidiBackend::kMaxSendBytes + 1, 0x11);
    tooLong.front() = 0xF0;
    tooLong.back() = 0xF7;
    EXPECT_FALSE(bus.send(destination, tooLong));
    EXPECT_FALSE(bus.send(destination, Bytes{0x3C, 0x90, 0x0B}));
    EXPECT_EQ(bus.sentMessages(*destination), std::vector<Bytes>{sysex});
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Warning: MIDI: 4097 bytes for \"in\" are more than one send takes (4096); not sent",
                             "Warning: MIDI: 3 bytes for \"in\" belong to no whole message; left out"}));
}

// The fragment path carries a cut SysEx message as it stands, which the
// whole-message path would drop, and nothing but SysEx bytes.
TEST(VirtualMidiBus, SysexFragmentsGoOutAsTheyStandAndOnlySysexBytesAreTaken) {
    VirtualMidiBus bus(std::make_shared<ManualClock>());
    auto destination = bus.addDestination({"ctl-in", "in", "ctl", 0, "ctl"});
    const Bytes taken[] = {{0xF0, 0x7D, 0x01},
                           {0x02, 0x03},
                           {0x04, 0xF7, 0xF0, 0x05, 0xF7},
                           {0xF7},
                           Bytes(MidiBackend::kMaxSendBytes, 0x11)};
    for (const Bytes& fragment : taken) EXPECT_TRUE(bus.sendSysexFragment(destination, fragment));
    EXPECT_EQ(bus.sentMessages(*destination), std::vector<Bytes>(std::begin(taken), std::end(taken)));

    test::LogCapture log;
    bus.clearSentMessages();
    const Bytes refused[] = {{}, {0xF0, 0x90, 0x3C}, {0xF8}, Bytes(MidiBackend::kMaxSendBytes + 1, 0x11)};
    for (const Bytes& fragment : refused) EXPECT_FALSE(bus.sendSysexFragment(destination, fragment));
    EXPECT_TRUE(bus.sentMessages(*destination).empty());
    EXPECT_EQ(log.lines.size(), std::size(refused));
    bus.removeEndpoint(destination);
    EXPECT_FALSE(bus.sendSysexFragment(destination, taken[0])) << "offline";
}

// Timed messages keep their host times; one already due leaves at once and
// is counted late; a flush drops only what had not left; only whole short
// messages are taken.
TEST(VirtualMidiBus, TimedMessagesKeepTheirTimesAndAFlushDropsWhatHadNotLeft) {
    auto clock = std::make_shared<ManualClock>(10.0);
    VirtualMidiBus bus(clock);
    auto destination = bus.addDestination({"ctl-in", "in", "ctl", 0, "ctl"});
    const std::uint64_t now = 10'000'000'000;
    ASSERT_EQ(bus.hostTime(), now);
    EXPECT_TRUE(bus.sendAt(destination, Bytes{0xFA}, now + 100));
    EXPECT_TRUE(bus.sendAt(destination, Bytes{0xF8}, now + 100));
    EXPECT_TRUE(bus.sendAt(destination, Bytes{0x90, 0x3C, 0x7F}, now + 2'000'000));
    EXPECT_TRUE(bus.sendAt(destination, Bytes{0xF8}, now));
    using Timed = VirtualMidiBus::TimedMessage;
    EXPECT_EQ(bus.timedMessages(*destination),
              (std::vector<Timed>{{{0xFA}, now + 100}, {{0xF8}, now + 100}, {{0x90, 0x3C, 0x7F}, now + 2'000'000}}));
    EXPECT_EQ(bus.sentMessages(*destination), std::vector<Bytes>{{0xF8}});
    EXPECT_EQ(bus.lateMessages(), 1u);

    clock->advance(0.001);
    bus.flushTimed(*destination);
    EXPECT_EQ(bus.timedMessages(*destination), (std::vector<Timed>{{{0xFA}, now + 100}, {{0xF8}, now + 100}}));

    test::LogCapture log;
    const Bytes refused[] = {{}, {0x3C}, {0x90, 0x3C}, {0xF8, 0x01}, {0xF0, 0x7D, 0xF7}, {0xC0, 0x80}};
    for (const Bytes& message : refused) EXPECT_FALSE(bus.sendAt(destination, message, now + 10'000'000));
    EXPECT_EQ(log.lines.size(), std::size(refused));
    EXPECT_EQ(bus.timedMessages(*destination).size(), 2u);
}

}  // namespace
}  // namespace mixlo
