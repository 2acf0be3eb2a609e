// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <mutex>
#include <sstream>

#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/support/JackMidiController.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

class Collector : public MidiInputConsumer {
public:
    void receivePacket(const MidiPacket& p) override {
        std::lock_guard lock(mutex);
        packets.push_back({Bytes(p.bytes.begin(), p.bytes.end()), p.hostTime});
    }
    std::vector<std::pair<Bytes, std::uint64_t>> take() {
        std::lock_guard lock(mutex);
        return packets;
    }
    std::mutex mutex;
    std::vector<std::pair<Bytes, std::uint64_t>> packets;
};

Ref<MidiEndpoint> find(const std::vector<Ref<MidiEndpoint>>& list, const std::string& key) {
    for (const auto& e : list)
        if (e->key() == key) return e;
    return nullptr;
}

std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

class JackMidi : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(server.start()) << "jackd did not start"; }
    // What jackd says (its xruns) is shown with a failure.
    std::string jackdLog() const { return contents(serverLog); }
    TempFolder serverFolder;
    std::string serverLog = serverFolder.path() + "/jackd.log";
    test::JackTestServer server{"mixlo-midi-" + std::to_string(::getpid()), {.period = 128, .logPath = serverLog}};
};

TEST_F(JackMidi, TheDefaultChoiceIsJackWhenAServerAnswers) {
    ::unsetenv("MIXLO_MIDI_API");
    auto backend = MidiBackend::makeDefault();
    ASSERT_TRUE(backend);
    EXPECT_EQ(backend->name(), "jack");
}

// A scripted controller appears as two endpoints of one entity within a
// second, carries bytes both ways, one message per JACK event, and goes
// offline when it is unplugged. Our own ports are never listed.
TEST_F(JackMidi, AControllerAppearsCarriesBytesBothWaysAndGoesOfflineWhenUnplugged) {
#if defined(__SANITIZE_THREAD__)
    // Tried here: the JACK clients of an instrumented process miss nearly
    // every cycle ("was not finished, state = Triggered"), even at 1024
    // frames, and their events are lost. The threads of our own input path
    // are checked under ThreadSanitizer by the receive-thread tests.
    GTEST_SKIP() << "JACK clients do not keep their cycles under ThreadSanitizer";
#endif
    Collector collector;  // outlives the back end, which disconnects it on every way out
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    ASSERT_TRUE(backend) << error->localizedDescription();
    int changes = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(MidiBackend::kSetupChangedNotification, nullptr,
                                                                    [&](const Notification&) { ++changes; });

    auto controller = std::make_unique<test::JackMidiController>("ctl");
    ASSERT_TRUE(controller->isActive());
    Ref<MidiEndpoint> source, destination;
    const bool appeared = RunLoop::main().runUntil(
        [&] {
            source = find(backend->sources(), "ctl:out");
            destination = find(backend->destinations(), "ctl:in");
            return source && destination && changes > 0;
        },
        test::kArrivalSeconds);
    ASSERT_TRUE(appeared);
    EXPECT_EQ(source->displayName(), "out");
    EXPECT_EQ(source->entity(), "ctl");
    EXPECT_EQ(source->clientName(), "ctl");
    EXPECT_EQ(destination->entity(), "ctl");
    EXPECT_EQ(source->usbID(), 0u);

    // In: each event as a packet, bytes intact, stamped after the controller wrote it.
    ASSERT_TRUE(backend->connectSource(source, &collector, &error)) << error->localizedDescription();
    const std::vector<Bytes> events = {
        {0xB0, 0x07, 0x64}, {0xF0, 0x7E, 0x7F, 0x06, 0x01, 0xF7}, {0x90, 0x0B, 0x7F}, {0x90, 0x0B, 0x00}};
    // A loaded machine makes JACK miss cycles, and the events of a missed
    // cycle are lost on the way (tried here at a load of 15 on 8 cores):
    // each exchange is tried up to three times.
    constexpr int kAttempts = 3;
    std::vector<std::pair<Bytes, std::uint64_t>> packets;
    std::vector<test::JackMidiController::Sent> sent;
    for (int attempt = 0; attempt < kAttempts && packets.empty(); ++attempt) {
        const std::size_t packetsBefore = collector.take().size(), sentBefore = controller->sent().size();
        for (const auto& e : events) ASSERT_TRUE(controller->schedule(e));
        const bool arrived = test::waitFor(
            [&] {
                return collector.take().size() >= packetsBefore + events.size() &&
                       controller->sent().size() >= sentBefore + events.size();
            },
            test::kArrivalSeconds);
        if (!arrived) continue;
        const auto allPackets = collector.take();
        const auto allSent = controller->sent();
        packets.assign(allPackets.begin() + packetsBefore, allPackets.end());
        sent.assign(allSent.begin() + sentBefore, allSent.end());
    }
    ASSERT_EQ(packets.size(), events.size()) << jackdLog();
    ASSERT_EQ(sent.size(), events.size());
    for (std::size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(packets[i].first, events[i]) << i;
        EXPECT_GE(packets[i].second, sent[i].hostTime) << i;
        EXPECT_LT(packets[i].second - sent[i].hostTime, 1'000'000'000u) << i;
    }

    // Out: a packet of three messages, one under running status, arrives as three events.
    std::vector<test::JackMidiController::Received> received;
    for (int attempt = 0; attempt < kAttempts && received.empty(); ++attempt) {
        const std::size_t before = controller->received().size();
        ASSERT_TRUE(backend->send(destination, Bytes{0xB0, 0x07, 0x40, 0x08, 0x41, 0x90, 0x0B, 0x7F}));
        if (!test::waitFor([&] { return controller->received().size() >= before + 3; }, test::kArrivalSeconds))
            continue;
        const auto all = controller->received();
        received.assign(all.begin() + before, all.end());
    }
    ASSERT_EQ(received.size(), 3u) << server.ports("-c") << jackdLog();
    EXPECT_EQ(received[0], (Bytes{0xB0, 0x07, 0x40}));
    EXPECT_EQ(received[1], (Bytes{0xB0, 0x08, 0x41}));
    EXPECT_EQ(received[2], (Bytes{0x90, 0x0B, 0x7F}));
    // The two halves of a 14-bit pair go out in one cycle.
    EXPECT_EQ(received[0].frameTime / 128, received[1].frameTime / 128);
    // Our ports were never listed, though one now feeds the controller and one reads it.
    for (const auto& list : {backend->sources(), backend->destinations()})
        for (const auto& e : list) EXPECT_EQ(e->entity(), "ctl") << e->key();

    // An independent reader sees the same bytes, one message per event.
    TempFolder folder;
    const std::string dumpLog = folder.path() + "/dump";
    test::ChildGuard dump(test::spawnProcess({"jack_midi_dump", "-a", "dump"}, {dumpLog, "", true}));
    ASSERT_GT(dump.pid(), 0);
    ASSERT_TRUE(test::waitFor([&] { return server.ports().find("dump:input") != std::string::npos; }, 5.0));
    // Our output port is the one connected to the controller's "in".
    std::string ourPort;
    {
        std::istringstream lines(server.ports("-c"));
        bool underControllerIn = false;
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line[0] != ' ') {
                underControllerIn = line == "ctl:in";
            } else if (underControllerIn) {
                ourPort = line.substr(line.find_first_not_of(' '));
            }
        }
    }
    ASSERT_EQ(ourPort.rfind(RtMidiBackend::kClientName, 0), 0u) << server.ports("-c");
    ASSERT_EQ(std::system(("jack_connect '" + ourPort + "' dump:input").c_str()), 0);
    bool dumped = false;
    for (int attempt = 0; attempt < kAttempts && !dumped; ++attempt) {
        ASSERT_TRUE(backend->send(destination, Bytes{0xB0, 0x07, 0x40, 0x08, 0x41}));
        dumped = test::waitFor([&] { return contents(dumpLog).find("b0 08 41") != std::string::npos; },
                               test::kArrivalSeconds);
    }
    const int status = dump.stop(SIGTERM);
    const std::string dumpText = contents(dumpLog);
    EXPECT_TRUE(dumped) << dumpText;
    EXPECT_EQ(dumpText.find("Assertion"), std::string::npos) << dumpText;
    EXPECT_TRUE(WIFEXITED(status) || (WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM)) << status;
    const std::vector<std::string> messages = test::dumpedMessages(dumpText);
    ASSERT_FALSE(messages.empty()) << dumpText;
    for (const auto& m : messages) EXPECT_TRUE(m == "b0 07 40" || m == "b0 08 41") << dumpText;

    // Unplugged: both endpoints go offline and leave the lists within a poll or two.
    const int changesBefore = changes;
    controller.reset();
    const bool gone = RunLoop::main().runUntil(
        [&] { return !source->isOnline() && !destination->isOnline() && changes > changesBefore; },
        test::kArrivalSeconds);
    EXPECT_TRUE(gone);
    EXPECT_FALSE(find(backend->sources(), "ctl:out"));
    EXPECT_FALSE(backend->send(destination, Bytes{0x90, 0x0B, 0x00}));
    backend->disconnectSource(*source, &collector);
}

// The server dies under a back end with a connected input and an open
// output. The back end says so once and lists nothing more; its clients of
// the dead server are closed before another client opens (the JACK library
// frees them then), so destroying the back end afterwards neither crashes
// nor hangs.
TEST_F(JackMidi, ABackEndWhoseServerDiesClosesCleanly) {
    Collector collector;
    test::LogCapture logs;  // the back end's threads are gone before it is read
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Jack, &error);
    ASSERT_TRUE(backend) << error->localizedDescription();
    auto controller = std::make_unique<test::JackMidiController>("ctl");
    ASSERT_TRUE(controller->isActive());
    Ref<MidiEndpoint> source, destination;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            source = find(backend->sources(), "ctl:out");
            destination = find(backend->destinations(), "ctl:in");
            return source && destination;
        },
        test::kArrivalSeconds));
    ASSERT_TRUE(backend->connectSource(source, &collector, &error)) << error->localizedDescription();
    ASSERT_TRUE(backend->send(destination, Bytes{0x90, 0x0B, 0x7F}));

    server.stop(SIGKILL);
    const bool noticed = RunLoop::main().runUntil([&] { return !source->isOnline() && !destination->isOnline(); }, 5.0);
    // The controller is a client of the dead server too, and closes before any other opens.
    controller.reset();
    // Starting the server again opens clients (its probes): the dead ones are freed then.
    ASSERT_TRUE(server.start()) << jackdLog();
    backend->restart();
    const bool listsNothing = backend->sources().empty() && backend->destinations().empty();
    backend.reset();

    EXPECT_TRUE(noticed);
    EXPECT_TRUE(listsNothing);
    int told = 0;
    for (const auto& line : logs.lines) {
        if (line.find("Warning: MIDI: the JACK server") == 0 && line.find("went away") != std::string::npos) ++told;
        EXPECT_EQ(line.find("Error:"), std::string::npos) << line;
    }
    EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace mixlo
