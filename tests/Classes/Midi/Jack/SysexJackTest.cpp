// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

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
        5.0));
    int finished = 0;
    auto observer = NotificationCenter::defaultCenter().addObserver(kQOMidiSysexSendRequestFinishedNotification,
                                                                    nullptr, [&](const Notification&) { ++finished; });

    // A first short transfer opens our port, which jack_midi_dump then reads too.
    Ref<QOMidiSysexSendRequest> hello = QOMidiSysexSendRequest::requestWithData({0xF0, 0x7D, 0x00, 0xF7});
    ASSERT_TRUE(hello->sendToDestinationEndpoint(destination));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished == 1 && loader.received().size() == 1; }, 5.0));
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
    Ref<QOMidiSysexSendRequest> request = QOMidiSysexSendRequest::requestWithData(image);
    ASSERT_TRUE(request->sendToDestinationEndpoint(destination));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return finished == 2; }, 10.0));
    EXPECT_TRUE(request->isFinished());
    RunLoop::main().runUntil([&] { return loader.received().size() >= 33; }, 2.0);

    const auto received = loader.received();
    ASSERT_EQ(received.size(), 33u) << readTextFile(serverLog);
    Bytes joined;
    for (std::size_t i = 1; i < received.size(); ++i)
        joined.insert(joined.end(), received[i].bytes.begin(), received[i].bytes.end());
    EXPECT_EQ(joined, image);
    // From the first chunk to the last, all but the last chunk's bytes went by.
    const double seconds = static_cast<std::uint32_t>(received.back().frameTime - received[1].frameTime) /
                           static_cast<double>(kSessionSampleRate);
    const double rate = static_cast<double>(image.size() - received.back().bytes.size()) / seconds;
    EXPECT_NEAR(rate, QOMidiSysexSendRequest::kBytesPerSecond, 0.03 * QOMidiSysexSendRequest::kBytesPerSecond);

    waitFor([&] { return dumpedMessages(readTextFile(dumpLog)).size() >= 32; }, 2.0);
    dump->stop(SIGTERM);
    std::string dumped, expected;
    for (const std::string& line : dumpedMessages(readTextFile(dumpLog))) dumped += line + " ";
    expected = hex(image) + " ";
    EXPECT_EQ(dumped, expected);

    observer = nullptr;
    MidiBackend::setShared(nullptr);
}

}  // namespace
}  // namespace mixlo::test
