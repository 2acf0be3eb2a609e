// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "platform/audio/AudioTypes.h"
#include "platform/midi/RtMidiBackend.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "tests/Classes/Midi/Jack/MidiJackRig.h"
#include "tests/support/JackTestServer.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// A long SysEx transfer from the JACK back end to a scripted boot loader:
// every chunk is an event of its own, read by the controller and by
// jack_midi_dump, and together they are the message, at the wire rate.
TEST(SysexOverJack, TheChunksJoinToTheMessageAtTheWireRate) {
    TempFolder folder;
    const std::string serverLog = folder.path() + "/jackd.log";
    JackTestServer server{"mixlo-sysex-" + std::to_string(::getpid()), {.period = 128, .logPath = serverLog}};
    ASSERT_TRUE(server.start()) << readTextFile(serverLog);
    ::setenv("MIXLO_MIDI_API", "jack", 1);
    MidiBackend::setShared(MidiBackend::makeDefault());
    ASSERT_TRUE(MidiBackend::shared());
    JackMidiController loader("boot-ctl");
    ASSERT_TRUE(loader.isActive());
    Ref<MidiEndpoint> destination;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            for (const auto& d : MidiBackend::shared()->destinations())
                if (d->key() == loader.inPort()) destination = d;
            return bool(destination);
        },
        kArrivalSeconds));
    int finished = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOMidiSysexSendRequestFinishedNotification,
                                                                    nullptr, [&](const Notification&) { ++finished; });

    // A first short transfer opens our port, which jack_midi_dump then reads
    // too. A missed cycle loses its event: it is sent again, up to three times.
    for (int attempt = 0; attempt < 3 && loader.received().empty(); ++attempt) {
        const int finishedBefore = finished;
        Ref<QOMidiSysexSendRequest> hello = QOMidiSysexSendRequest::requestWithData({0xF0, 0x7D, 0x00, 0xF7});
        ASSERT_TRUE(hello->sendToDestinationEndpoint(destination));
        RunLoop::main().runUntil([&] { return finished == finishedBefore + 1 && !loader.received().empty(); },
                                 kArrivalSeconds);
    }
    ASSERT_FALSE(loader.received().empty());
    const std::string dumpLog = folder.path() + "/dump";
    std::optional<ChildGuard> dump;
    ASSERT_NO_FATAL_FAILURE(dumpOurPortInto(server, loader.inPort(), dumpLog, dump));

    // 32 blocks of 256 bytes: about 2.6 s on the wire.
    Bytes image;
    for (int block = 0; block < 32; ++block) {
        image.push_back(0xF0);
        for (int i = 0; i < 254; ++i) image.push_back(static_cast<std::uint8_t>((block * 7 + i) & 0x7F));
        image.push_back(0xF7);
    }
    const std::string expected = hex(image) + " ";
    // A loaded machine makes JACK miss cycles, and the events of a missed cycle
    // are lost on the way; a stalled server's frames fall behind the clock our
    // chunks are paced by, and a chunk held up on a busy main thread moves an
    // end of the span the rate is read over: the transfer is tried up to three
    // times and judged on the first that arrives whole at the wire rate, or on
    // the last. A try during which the server reported a missed cycle may be
    // spoiled whole on a machine that loaded: such tries are made again, up to
    // eight in all.
    for (int attempt = 0;; ++attempt) {
        const std::size_t before = loader.received().size(), xrunsBefore = loader.xruns().size();
        const std::size_t dumpedBefore = dumpedMessages(readTextFile(dumpLog)).size();
        const int finishedBefore = finished;
        Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(image);
        ASSERT_TRUE(request->sendToDestinationEndpoint(destination));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished == finishedBefore + 1; }, kArrivalSeconds));
        EXPECT_TRUE(request->isFinished());
        RunLoop::main().runUntil([&] { return loader.received().size() >= before + 32; }, kArrivalSeconds);
        waitFor([&] { return dumpedMessages(readTextFile(dumpLog)).size() >= dumpedBefore + 32; }, kArrivalSeconds);

        const auto all = loader.received();
        const std::vector<JackMidiController::Received> received(all.begin() + static_cast<std::ptrdiff_t>(before),
                                                                 all.end());
        const auto dumpedList = dumpedMessages(readTextFile(dumpLog));
        std::string dumped;
        for (std::size_t i = dumpedBefore; i < dumpedList.size(); ++i) dumped += dumpedList[i] + " ";
        // From the first chunk to the last, all but the last chunk's bytes went by.
        const auto rateOf = [&] {
            if (received.size() < 2) return 0.0;
            const double seconds = static_cast<std::uint32_t>(received.back().frameTime - received.front().frameTime) /
                                   static_cast<double>(kSessionSampleRate);
            return static_cast<double>(image.size() - received.back().bytes.size()) / seconds;
        };
        const double tolerance = 0.03 * QOMidiSysexSendRequest::kBytesPerSecond;
        const bool spoiled = loader.xruns().size() != xrunsBefore;
        if ((received.size() != 32 || dumped != expected ||
             std::abs(rateOf() - QOMidiSysexSendRequest::kBytesPerSecond) > tolerance) &&
            (attempt < 2 || (spoiled && attempt < 7)))
            continue;

        SCOPED_TRACE("try " + std::to_string(attempt + 1) +
                     (spoiled ? ", in which the server reported missed cycles" : ", no missed cycle reported"));
        ASSERT_EQ(received.size(), 32u) << readTextFile(serverLog);
        Bytes joined;
        for (const auto& event : received) joined.insert(joined.end(), event.bytes.begin(), event.bytes.end());
        EXPECT_EQ(joined, image);
        EXPECT_NEAR(rateOf(), QOMidiSysexSendRequest::kBytesPerSecond, tolerance) << readTextFile(serverLog);
        EXPECT_EQ(dumped, expected);
        break;
    }
    dump->stop(SIGTERM);

    observer = nullptr;
    MidiBackend::setShared(nullptr);
}

}  // namespace
}  // namespace mixlo::test
