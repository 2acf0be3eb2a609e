// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Midi/Parser/MidiByteParser.h"
#include "fuzz/MidiParserFuzzInput.h"

// A MIDI byte-stream fuzz input: a SysEx that is opened and never closed. The
// stream is F0 followed by the payload (every byte after the first two)
// repeated (byte 0 + 1) × 8 times, up to kMaxStreamBytes in all, cut into
// packets of byte 1 + 1 bytes; then one packet with a note-on. Every event
// must be sound, a payload of data bytes only must give no SysEx message
// and drop it once when it grows past the limit, and the note-on must come
// out last, whatever the stream left behind.
namespace mixlo::fuzz {

inline constexpr std::size_t kMaxStreamBytes = 128 * 1024;

inline void runMidiStreamInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return;
    const std::uint8_t* payload = bytes + 2;
    const std::size_t payloadSize = size - 2;
    const std::size_t repeats =
        std::max<std::size_t>(1, std::min<std::size_t>((bytes[0] + 1u) * 8u, kMaxStreamBytes / payloadSize));
    const std::size_t packetSize = bytes[1] + 1u;

    std::vector<std::uint8_t> stream;
    stream.reserve(1 + payloadSize * repeats);
    stream.push_back(0xF0);
    for (std::size_t r = 0; r < repeats; ++r) stream.insert(stream.end(), payload, payload + payloadSize);
    std::size_t dataBytes = 0;
    bool statusInside = false;  // a byte that ends the SysEx (real-time bytes do not)
    for (std::size_t i = 0; i < payloadSize; ++i) {
        if (payload[i] < 0x80) ++dataBytes;
        if (payload[i] >= 0x80 && payload[i] < 0xF8) statusInside = true;
    }
    dataBytes *= repeats;

    MidiByteParser parser;
    std::vector<QOMidiEvent> events;
    events.reserve(packetSize);
    std::uint64_t now = 1'000'000'000;
    bool sawSysex = false;
    for (std::size_t at = 0; at < stream.size(); at += packetSize) {
        now += 250'000;
        events.clear();
        parser.parse(stream.data() + at, std::min(packetSize, stream.size() - at), now, now, events);
        for (const QOMidiEvent& event : events) {
            checkMidiEvent(event);
            sawSysex = sawSysex || event.status == 0xF0;
        }
    }
    if (!statusInside) {
        if (sawSysex) std::abort();
        if (parser.droppedSysexCount() != (dataBytes + 1 >= MidiByteParser::kMaxSysexLength ? 1u : 0u)) std::abort();
    }
    const std::uint8_t noteOn[] = {0x90, 0x3C, 0x64};
    events.clear();
    parser.parse(noteOn, sizeof noteOn, now + 250'000, now + 250'000, events);
    for (const QOMidiEvent& event : events) checkMidiEvent(event);
    if (events.empty() || events.back().status != 0x90 || events.back().data != 0x3C || events.back().value != 0x64)
        std::abort();
}

// Starting inputs: an endless dump of data bytes, one with real-time bytes
// mixed in, one that a status byte cuts, and one that stays under the limit.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> midiStreamSeeds() {
    using Bytes = std::vector<std::uint8_t>;
    std::vector<std::pair<std::string, Bytes>> seeds;
    Bytes dump = {255, 127};
    for (int i = 0; i < 256; ++i) dump.push_back(static_cast<std::uint8_t>(i & 0x7F));
    seeds.emplace_back("endless-dump", dump);
    Bytes realTime = {255, 15};
    for (int i = 0; i < 64; ++i) realTime.push_back(i % 8 == 7 ? 0xF8 : static_cast<std::uint8_t>(i));
    seeds.emplace_back("real-time-inside", realTime);
    seeds.emplace_back("cut-by-a-status", Bytes{40, 3, 0x10, 0x20, 0xB0, 0x07, 0x40, 0x30});
    seeds.emplace_back("short", Bytes{0, 0, 0x41, 0x10});
    return seeds;
}

}  // namespace mixlo::fuzz
