// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Midi/Parser/MidiByteParser.h"

// A MIDI parser fuzz input: byte 0 picks the 14-bit full scale, byte 1 is the
// pair offset (signed), byte 2 counts the (channel, controller) pairs that
// follow as known low halves. The rest is steps: a step byte with its top bit
// set is the receive thread's timed wait, (step & 127) × 0.25 ms later; any
// other step is a packet that many 0.25 ms later (0: stamped 0, "now"), then
// a length byte and that many bytes.
namespace mixlo::fuzz {

inline constexpr double kMidiFullScales[] = {0,
                                             16383,
                                             1023,
                                             127,
                                             1,
                                             -1,
                                             std::numeric_limits<double>::quiet_NaN(),
                                             1e-30,
                                             1e30,
                                             std::numeric_limits<double>::infinity()};

// Aborts when an event breaks what every consumer relies on.
inline void checkMidiEvent(const QOMidiEvent& event) {
    if (event.status < 0x80 || event.data > 127) std::abort();
    if (!(event.value >= 0 && event.value <= 127)) std::abort();
    if (event.hidElement) std::abort();
    if (event.status == 0xF0) {
        if (event.object.kind() != Value::Kind::Data) std::abort();
        const Data& bytes = event.object.dataValue();
        if (bytes.size() < 2 || bytes.front() != 0xF0 || bytes.back() != 0xF7) std::abort();
        if (bytes.size() > MidiByteParser::kMaxSysexLength) std::abort();
        for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
            if (bytes[i] >= 0x80) std::abort();
    } else if (!event.object.isNil()) {
        std::abort();
    }
}

inline void runMidiParserInput(const std::uint8_t* bytes, std::size_t size) {
    if (size < 3) return;
    MidiByteParser parser;
    parser.setHighResMax(kMidiFullScales[bytes[0] % std::size(kMidiFullScales)]);
    parser.setHighResDataOffset(static_cast<double>(static_cast<std::int8_t>(bytes[1])));
    std::size_t at = 3;
    for (unsigned n = bytes[2] % 33; n > 0 && at + 1 < size; --n, at += 2)
        parser.addHighResControl(static_cast<std::int8_t>(bytes[at]), bytes[at + 1]);

    std::vector<QOMidiEvent> events;
    events.reserve(64);
    std::uint64_t now = 1'000'000'000;
    while (at < size) {
        const std::uint8_t step = bytes[at++];
        now += static_cast<std::uint64_t>(step & 127) * 250'000;
        events.clear();
        if (step & 0x80) {
            parser.expire(now, events);
        } else {
            if (at >= size) break;
            const std::size_t declared = bytes[at++];
            const std::size_t length = std::min(declared, size - at);
            parser.parse(bytes + at, length, step == 0 ? 0 : now, now, events);
            at += length;
        }
        for (const QOMidiEvent& event : events) checkMidiEvent(event);
        if (const auto deadline = parser.nextDeadline(); deadline && *deadline > now + MidiByteParser::kHighHalfWait)
            std::abort();
    }
}

// Starting inputs: the parser's byte tables in the layout above.
inline std::vector<std::pair<std::string, std::vector<std::uint8_t>>> midiParserSeeds() {
    using Bytes = std::vector<std::uint8_t>;
    auto packet = [](Bytes& out, std::uint8_t step, const Bytes& message) {
        out.push_back(step);
        out.push_back(static_cast<std::uint8_t>(message.size()));
        out.insert(out.end(), message.begin(), message.end());
    };
    std::vector<std::pair<std::string, Bytes>> seeds;
    {
        Bytes in = {1, 32, 0};
        packet(in, 4, {0xB0, 0x07, 0x40, 0xB0, 0x27, 0x10, 0x08, 0x41});
        packet(in, 4, {0xB0, 0x07, 0x41});
        in.push_back(0x80 | 40);  // the high half's wait ends
        packet(in, 4, {0x27, 0x05, 0x90, 0xF8, 0x3C, 0x7F});
        seeds.emplace_back("pairs-and-running-status", in);
    }
    {
        Bytes in = {2, 16, 2, 0, 39, 1, 40};
        packet(in, 1, {0xF0, 0x00, 0x20});
        packet(in, 1, {0x7F, 0xF8, 0x01});
        packet(in, 0, {0x02, 0xF7, 0xE0, 0x00, 0x40, 0xC0, 0x05, 0xD0, 0x10});
        seeds.emplace_back("sysex-split", in);
    }
    {
        Bytes in = {6, 0x80, 0};
        packet(in, 2, {0xB0, 0x07, 0x7F, 0xB0, 0x27, 0x7F, 0xF1, 0x10, 0x08, 0x41, 0xF7, 0xFF, 0xE5, 0x7F, 0x7F});
        seeds.emplace_back("bad-settings", in);
    }
    return seeds;
}

}  // namespace mixlo::fuzz
