// SPDX-License-Identifier: GPL-3.0-or-later
#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

#include "platform/midi/AlsaSequencerInfo.h"
#include "platform/midi/RtMidiBackend.h"
#include "tests/Classes/Midi/HostileInput/HostileInputSupport.h"
#include "tests/support/Processes.h"

namespace mixlo {
namespace {

// The sequencer cuts a long SysEx into events of this size.
constexpr std::size_t kChunk = 256;

// A sequencer client of the test sends one F0 and then data bytes in chunks
// without end, then ordinary messages: the program's memory stays flat,
// the SysEx is dropped and the later messages arrive.
TEST(AlsaMidiFlood, AnEndlessSysexInChunksIsDroppedAndLaterMessagesArrive) {
    if (!AlsaSequencerInfo::deviceOpens())
        GTEST_SKIP() << "/dev/snd/seq does not open here: the ALSA sequencer's kernel device is missing";
    test::ParsingConsumer consumer;  // outlives the back end
    Ref<Error> error;
    auto backend = RtMidiBackend::open(RtMidiBackend::Api::Alsa, &error);
    ASSERT_TRUE(backend) << error->localizedDescription();
    snd_seq_t* seq = nullptr;
    ASSERT_EQ(snd_seq_open(&seq, "default", SND_SEQ_OPEN_DUPLEX, 0), 0);
    snd_seq_set_client_name(seq, "ALSA flood");
    const int port = snd_seq_create_simple_port(seq, "flood out", SND_SEQ_PORT_CAP_READ | SND_SEQ_PORT_CAP_SUBS_READ,
                                                SND_SEQ_PORT_TYPE_MIDI_GENERIC | SND_SEQ_PORT_TYPE_APPLICATION);
    ASSERT_GE(port, 0);
    backend->restart();
    Ref<MidiEndpoint> source;
    for (const auto& e : backend->sources())
        if (e->displayName() == "flood out") source = e;
    ASSERT_TRUE(source);
    ASSERT_TRUE(backend->connectSource(source, &consumer, &error)) << error->localizedDescription();

    auto send = [&](auto set) {
        snd_seq_event_t event;
        snd_seq_ev_clear(&event);
        snd_seq_ev_set_source(&event, port);
        snd_seq_ev_set_subs(&event);
        snd_seq_ev_set_direct(&event);
        set(event);
        return snd_seq_event_output_direct(seq, &event) >= 0;
    };
    std::vector<std::uint8_t> chunk(kChunk);
    std::uint8_t next = 0;
    bool first = true;
    auto flood = [&](std::uint64_t bytes, const std::function<void()>& meanwhile) {
        for (std::uint64_t sent = 0; sent < bytes; sent += kChunk) {
            for (auto& b : chunk) b = static_cast<std::uint8_t>(next++ & 0x7F);
            if (first) chunk[0] = 0xF0;
            first = false;
            // Blocking: the sequencer holds the sender back while the input is behind.
            if (!send([&](snd_seq_event_t& e) { snd_seq_ev_set_sysex(&e, kChunk, chunk.data()); })) return false;
            if (sent % (1024 * 1024) == 0) meanwhile();
        }
        return backend->receiveThread().flush(5.0);
    };
    ASSERT_TRUE(flood(4 * 1024 * 1024, [] {}));  // warms every buffer on the way
    const std::int64_t before = test::residentBytes();
    std::int64_t growth = 0;
    const auto measure = [&] { growth = std::max(growth, test::residentBytes() - before); };
    ASSERT_TRUE(flood(static_cast<std::uint64_t>(test::kFloodBytesPerSecond * test::floodSeconds()), measure));
    measure();
    EXPECT_LT(growth, test::kMaxGrowth);

    ASSERT_TRUE(send([](snd_seq_event_t& e) { snd_seq_ev_set_noteon(&e, 0, 0x3C, 0x64); }));
    ASSERT_TRUE(send([](snd_seq_event_t& e) { snd_seq_ev_set_keypress(&e, 1, 0x3C, 0x50); }));
    ASSERT_TRUE(send([](snd_seq_event_t& e) { snd_seq_ev_set_noteoff(&e, 0, 0x3C, 0); }));
    EXPECT_TRUE(test::waitFor(
        [&] {
            backend->receiveThread().flush(1.0);
            return consumer.lastThree() == test::kTail;
        },
        5.0));
    EXPECT_EQ(consumer.invalid(), 0u);
    EXPECT_EQ(consumer.droppedSysex(), 1u);
    backend->disconnectSource(*source, &consumer);
    snd_seq_close(seq);
}

}  // namespace
}  // namespace mixlo
