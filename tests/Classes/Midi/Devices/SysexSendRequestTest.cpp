// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

// Complete SysEx messages of the given lengths (each at least 2), one after the other.
Bytes messages(std::initializer_list<std::size_t> lengths) {
    Bytes out;
    std::uint8_t counter = 0;
    for (std::size_t length : lengths) {
        out.push_back(0xF0);
        for (std::size_t i = 2; i < length; ++i) out.push_back(counter++ & 0x7F);
        out.push_back(0xF7);
    }
    return out;
}

// The shared back end is a virtual bus on the run loop's manual clock; the
// test counts the notifications with the clock time of each.
class SysexSendRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        destination = bus->addDestination({"boot-in", "Boot In", "boot", 0, "boot"});
        observer = NotificationCenter::defaultCenter().addObserver(
            kQOMidiSysexSendRequestFinishedNotification, nullptr,
            [this](const Notification&) { finishedAt.push_back(RunLoop::main().clock().now()); });
        start = RunLoop::main().clock().now();
    }
    void TearDown() override {
        observer = nullptr;
        MidiBackend::setShared(nullptr);
    }
    std::vector<Bytes> chunks() const { return bus->sentMessages(*destination); }
    static void advance(double seconds) { RunLoop::main().advance(seconds); }

    VirtualMidiBus* bus = nullptr;
    Ref<MidiEndpoint> destination;
    Ref<NotificationObserver> observer;
    std::vector<double> finishedAt;
    double start = 0;
};

TEST_F(SysexSendRequestTest, TenThousandBytesTakeThreePointTwoSecondsInPacedChunks) {
    const Bytes data = messages({10'000});
    Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(data);
    ASSERT_TRUE(request);
    EXPECT_EQ(request->totalBytes(), 10'000u);
    ASSERT_TRUE(request->sendToDestinationEndpoint(destination));
    QOMidiSysexSendRequest* raw = request.get();
    request = nullptr;  // it keeps itself alive while sending

    // Never ahead of the wire by more than one chunk, never behind it.
    std::size_t before = 0;
    for (int ms = 0; ms < 3199; ++ms) {
        const double wire = ms / 1000.0 * QOMidiSysexSendRequest::kBytesPerSecond;
        EXPECT_GE(static_cast<double>(raw->bytesSent()), wire) << ms << " ms";
        EXPECT_LE(static_cast<double>(raw->bytesSent()), wire + 256) << ms << " ms";
        EXPECT_GE(raw->bytesSent(), before);
        before = raw->bytesSent();
        advance(0.001);
    }
    EXPECT_TRUE(finishedAt.empty());
    EXPECT_TRUE(raw->isFinished()) << "the last chunk is out";
    Ref<QOMidiSysexSendRequest> held(raw);
    advance(0.002);
    ASSERT_EQ(finishedAt.size(), 1u);
    EXPECT_NEAR(finishedAt[0] - start, 3.2, 1e-9);
    EXPECT_EQ(held->bytesSent(), 10'000u);
    EXPECT_EQ(held->bytesRemaining(), 0u);

    Bytes joined;
    for (const Bytes& chunk : chunks()) {
        EXPECT_LE(chunk.size(), QOMidiSysexSendRequest::kChunkBytes);
        joined.insert(joined.end(), chunk.begin(), chunk.end());
    }
    EXPECT_EQ(joined, data);
    advance(10);
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_FALSE(held->cancel()) << "already ended";
}

TEST_F(SysexSendRequestTest, AChunkKeepsWholeMessagesTogetherAndCutsOnlyALongerOne) {
    struct Case {
        std::initializer_list<std::size_t> messages;
        std::vector<std::size_t> chunks;
    };
    const Case cases[] = {
        {{100, 100, 100}, {200, 100}},  {{256}, {256}},   {{257}, {256, 1}}, {{300}, {256, 44}},
        {{10, 300, 10}, {10, 256, 54}}, {{2, 2, 2}, {6}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.chunks));
        bus->clearSentMessages();
        Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(messages(c.messages));
        ASSERT_TRUE(request && request->sendToDestinationEndpoint(destination));
        advance(1.0);
        EXPECT_TRUE(request->isFinished());
        std::vector<std::size_t> sizes;
        for (const Bytes& chunk : chunks()) sizes.push_back(chunk.size());
        EXPECT_EQ(sizes, c.chunks);
    }
}

TEST_F(SysexSendRequestTest, CancelStopsBeforeTheNextChunkWithOneNotificationAndLeavesTheCutMessageOpen) {
    Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(messages({10'000}));
    ASSERT_TRUE(request->sendToDestinationEndpoint(destination));
    advance(1.0);
    const std::size_t out = chunks().size();
    EXPECT_TRUE(request->cancel());
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_FALSE(request->isFinished());
    EXPECT_GT(request->bytesRemaining(), 0u);
    advance(5.0);
    EXPECT_EQ(chunks().size(), out);
    EXPECT_NE(chunks().back().back(), 0xF7) << "no end byte added to a cut message";
    EXPECT_FALSE(request->cancel());
    EXPECT_EQ(finishedAt.size(), 1u);
}

TEST_F(SysexSendRequestTest, ADestinationThatGoesAwayEndsTheTransferUnfinished) {
    Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(messages({10'000}));
    ASSERT_TRUE(request->sendToDestinationEndpoint(destination));
    advance(1.0);
    test::LogCapture log;
    bus->removeEndpoint(destination);
    advance(1.0);
    EXPECT_EQ(finishedAt.size(), 1u);
    EXPECT_FALSE(request->isFinished());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Warning: MIDI: \"Boot In\" went away with ", 0), 0u) << log.lines[0];
    EXPECT_FALSE(request->cancel());
}

TEST_F(SysexSendRequestTest, ARefusedStartAnswersNoLogsItsCodeAndPostsNothing) {
    const Bytes data = messages({10});
    auto offline = bus->addDestination({"gone", "Gone", "gone", 0, "gone"});
    bus->removeEndpoint(offline);
    auto source = bus->addSource({"src", "Src", "src", 0, "src"});
    test::LogCapture log;
    for (const Ref<MidiEndpoint>& where : {Ref<MidiEndpoint>(), offline, source})
        EXPECT_FALSE(QOMidiSysexSendRequest::requestWithData(data)->sendToDestinationEndpoint(where));
    Ref<QOMidiSysexSendRequest> twice = QOMidiSysexSendRequest::requestWithData(data);
    EXPECT_TRUE(twice->sendToDestinationEndpoint(destination));
    EXPECT_FALSE(twice->sendToDestinationEndpoint(destination));
    Ref<QOMidiSysexSendRequest> noSystem = QOMidiSysexSendRequest::requestWithData(data);
    MidiBackend::setShared(nullptr);
    EXPECT_FALSE(noSystem->sendToDestinationEndpoint(destination));
    EXPECT_FALSE(noSystem->cancel()) << "never started";
    EXPECT_EQ(log.lines, (std::vector<std::string>{
                             "Error: Failed to send SysEx message: 1", "Error: Failed to send SysEx message: 1",
                             "Error: Failed to send SysEx message: 1", "Error: Failed to send SysEx message: 2",
                             "Error: Failed to send SysEx message: 3"}));
    advance(1.0);
    EXPECT_EQ(finishedAt.size(), 1u) << "only the one that started";
}

TEST_F(SysexSendRequestTest, OnlyCompleteSysexOfAtMostOneMebibyteIsTaken) {
    Bytes mebibyte = messages({QOMidiSysexSendRequest::kMaxBytes});
    Bytes tooLong = messages({QOMidiSysexSendRequest::kMaxBytes + 1});
    const Bytes refused[] = {{},
                             {0xF0},
                             {0xF0, 0x01},
                             {0xF7},
                             {0x90, 0x3C, 0x7F},
                             {0xF0, 0x01, 0xF7, 0x90},
                             {0xF0, 0x80, 0xF7},
                             {0xF0, 0xF0, 0xF7},
                             {0xF0, 0x01, 0xF7, 0xF7},
                             {0xF0, 0xF8, 0xF7},
                             tooLong};
    test::LogCapture log;
    for (const Bytes& data : refused) EXPECT_FALSE(QOMidiSysexSendRequest::requestWithData(data));
    EXPECT_EQ(log.lines.size(), std::size(refused));
    for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("Error: ", 0), 0u) << line;
    for (const Bytes& data : {Bytes{0xF0, 0xF7}, messages({3, 5}), mebibyte})
        EXPECT_TRUE(QOMidiSysexSendRequest::requestWithData(data)) << data.size();
}

// A controller's sender starts the transfer on its device's destination,
// even while the device is disabled; a device that only listens refuses it.
TEST_F(SysexSendRequestTest, ASenderStartsItOnItsDevicesDestination) {
    auto source = bus->addSource({"boot-out", "Boot Out", "boot", 0, "boot"});
    auto file = QOMidiConfiguration::initWithDevice("Boot Out", 0);
    const Bytes data = messages({300});

    auto device = make<QOMidiDevice>(source, destination);
    device->setConfiguration(file);
    device->setEnabled(false);
    auto request = QOMidiSysexSendRequest::requestWithData(data);
    EXPECT_TRUE(device->sender()->sendSysexAsynchronously(*request));
    advance(1.0);
    EXPECT_TRUE(request->isFinished());
    Bytes received;
    for (const Bytes& chunk : chunks()) received.insert(received.end(), chunk.begin(), chunk.end());
    EXPECT_EQ(received, data);

    auto listener = make<QOMidiDevice>(source, nullptr);
    listener->setConfiguration(file);
    test::LogCapture log;
    EXPECT_FALSE(listener->sender()->sendSysexAsynchronously(*QOMidiSysexSendRequest::requestWithData(data)));
    EXPECT_EQ(log.lines, (std::vector<std::string>{"Error: Failed to send SysEx message: 1"}));
    device = nullptr;
    listener = nullptr;
    RunLoop::main().runOnce();
}

}  // namespace
}  // namespace mixlo
