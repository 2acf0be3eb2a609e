// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <mutex>

#include "Classes/Midi/Parser/MidiByteParser.h"
#include "platform/audio/RenderThread.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/HostileInput/HostileInputSupport.h"
#include "tests/Classes/Midi/HostileInput/JackMidiFlood.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::floodSeconds;
using test::kFloodBytesPerSecond;
using test::kMaxGrowth;
using test::ParsingConsumer;
using test::residentBytes;

constexpr int kPeriod = 256;

class JackMidiFloodTest : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server.start()) << "jackd did not start";
        // Warnings are counted, not kept: a kept line is memory too.
        previousSink = setLogSink([this](const std::string& line) {
            if (line.find("SysEx") != std::string::npos) ++sysexWarnings;
        });
    }
    void TearDown() override { setLogSink(previousSink); }

    // Connects the flood's port to a consumer through the JACK back end.
    void connect(test::JackMidiFlood& flood) {
        Ref<Error> error;
        backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
        ASSERT_TRUE(backend) << error->localizedDescription();
        Ref<MidiEndpoint> source;
        ASSERT_TRUE(RunLoop::main().runUntil(
            [&] {
                for (const auto& e : backend->sources())
                    if (e->key() == flood.outPort()) source = e;
                return source != nullptr;
            },
            2.0));
        ASSERT_TRUE(backend->connectSource(source, &consumer, &error)) << error->localizedDescription();
        this->source = source;
    }

    // Sends `seconds` of the flood at its pace; false when it does not get out in time.
    bool send(test::JackMidiFlood& peer, test::JackMidiFlood::Kind kind, double seconds,
              const std::function<void()>& meanwhile) {
        const double cyclesPerSecond = static_cast<double>(kSessionSampleRate) / kPeriod;
        const auto total = static_cast<std::uint64_t>(kFloodBytesPerSecond * seconds);
        peer.start(kind, total, static_cast<std::uint32_t>(kFloodBytesPerSecond / cyclesPerSecond) + 1);
        // Generous: a loaded machine skips cycles.
        const bool done = test::waitFor(
            [&] {
                meanwhile();
                return peer.remaining() == 0;
            },
            seconds * 4 + 10, 0.25);
        backend->receiveThread().flush(5.0);
        return done;
    }

    // Floods for floodSeconds() after a second that warms every buffer on
    // the way, then sends the tail: the process's largest growth of
    // resident memory over the flood after the warm-up.
    std::int64_t flood(test::JackMidiFlood& peer, test::JackMidiFlood::Kind kind) {
        EXPECT_TRUE(send(peer, kind, 1.0, [] {}));
        const std::int64_t before = residentBytes();
        const std::uint64_t arrivedBefore = consumer.bytes();
        std::int64_t growth = 0;
        const auto measure = [&] { growth = std::max(growth, residentBytes() - before); };

        EXPECT_TRUE(send(peer, kind, floodSeconds(), measure)) << peer.sent() << " bytes sent";
        measure();
        EXPECT_GE(consumer.bytes() - arrivedBefore, kFloodBytesPerSecond * floodSeconds() / 2)
            << "too little of the flood arrived to show anything";
        peer.sendTail();
        return growth;
    }

    // A flood from a connected peer leaves memory flat and no invalid event,
    // keeps the render thread's counters at zero, and the ordinary messages
    // sent after it arrive.
    void floodThenReceiveTheTail(test::JackMidiFlood& peer, test::JackMidiFlood::Kind kind) {
        ASSERT_TRUE(peer.isActive());
        ASSERT_NO_FATAL_FAILURE(connect(peer));
        RenderThread::resetCounters();
        EXPECT_LT(flood(peer, kind), kMaxGrowth);
        ASSERT_TRUE(test::waitFor(
            [&] {
                backend->receiveThread().flush(1.0);
                return peer.tailSent() && consumer.lastThree() == test::kTail;
            },
            5.0));
        EXPECT_EQ(consumer.invalid(), 0u);
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    }

    TempFolder serverFolder;
    test::JackTestServer server{"mixlo-flood-" + std::to_string(::getpid()),
                                {.period = kPeriod, .logPath = serverFolder.path() + "/jackd.log"}};
    LogSink previousSink;
    std::atomic<int> sysexWarnings{0};
    ParsingConsumer consumer;  // outlives the back end
    std::unique_ptr<RtMidiBackend> backend;
    Ref<MidiEndpoint> source;
};

// A peer sends one F0 and then data bytes without end, then ordinary
// messages. The program keeps none of the flood: its memory stays flat, the
// SysEx is dropped with one warning, the later messages arrive, and the
// input's real-time callback neither allocates nor waits and stays well
// within a period.
TEST_F(JackMidiFloodTest, AnEndlessSysexIsDroppedAndLaterMessagesArrive) {
    test::JackMidiFlood peer("flood");
    ASSERT_NO_FATAL_FAILURE(floodThenReceiveTheTail(peer, test::JackMidiFlood::Kind::EndlessSysex));
    EXPECT_EQ(consumer.droppedSysex(), 1u);
    EXPECT_EQ(sysexWarnings, 1);
    const auto periodNanoseconds = static_cast<std::uint64_t>(1e9 * kPeriod / kSessionSampleRate);
    EXPECT_LT(backend->longestInputCycleNanoseconds(), periodNanoseconds);
    backend->disconnectSource(*source, &consumer);
}

// Random bytes of every kind, statuses and stray SysEx ends included: no
// invalid event, flat memory, and the messages after it still arrive.
TEST_F(JackMidiFloodTest, ARandomByteFloodLeavesNoTrace) {
    test::JackMidiFlood peer("noise");
    ASSERT_NO_FATAL_FAILURE(floodThenReceiveTheTail(peer, test::JackMidiFlood::Kind::RandomBytes));
    backend->disconnectSource(*source, &consumer);
}

}  // namespace
}  // namespace mixlo
