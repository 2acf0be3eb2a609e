// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI byte parser on a 30 MB stream, in 256-byte packets, into a
// preallocated event buffer, against ALSA's own byte-to-event encoder
// (snd_midi_event_encode_byte) on the same bytes in the same run:
//  - "controllers": 3-byte control changes only;
//  - "mixed": 14-bit pairs, running status, notes and a 32-byte SysEx every 100 messages.
// "ratio" is our throughput over ALSA's on the same bytes (aim: at least 0.5).
#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Parser/MidiByteParser.h"

namespace mixlo {
namespace {

using Clock = std::chrono::steady_clock;
constexpr std::size_t kStreamBytes = 30'000'000;
constexpr std::size_t kPacketBytes = 256;

struct Stream {
    std::vector<std::uint8_t> bytes;
    std::size_t messages = 0;
};

Stream controllers() {
    Stream s;
    s.bytes.reserve(kStreamBytes);
    for (unsigned i = 0; s.bytes.size() + 3 <= kStreamBytes; ++i, ++s.messages) {
        s.bytes.insert(s.bytes.end(), {static_cast<std::uint8_t>(0xB0 | (i & 3)), static_cast<std::uint8_t>(i % 96),
                                       static_cast<std::uint8_t>(i & 127)});
    }
    return s;
}

// Messages count as the parser reports them: a 14-bit pair is one.
Stream mixed() {
    Stream s;
    s.bytes.reserve(kStreamBytes + 64);
    for (unsigned i = 0; s.bytes.size() < kStreamBytes; ++i) {
        const auto v = static_cast<std::uint8_t>(i & 127);
        switch (i % 4) {
        case 0:
            s.bytes.insert(s.bytes.end(), {0xB0, 0x07, v, 0xB0, 0x27, v});
            break;  // a pair
        case 1:
            s.bytes.insert(s.bytes.end(), {0x90, 0x3C, v});
            break;
        case 2:
            s.bytes.insert(s.bytes.end(), {0x3D, v});
            break;  // running status
        default:
            s.bytes.insert(s.bytes.end(), {0xE1, v, v});
            break;
        }
        ++s.messages;
        if (i % 100 == 99) {
            s.bytes.push_back(0xF0);
            for (int k = 0; k < 30; ++k) s.bytes.push_back(static_cast<std::uint8_t>(k));
            s.bytes.push_back(0xF7);
            ++s.messages;
        }
    }
    return s;
}

std::size_t parseOurs(const Stream& s) {
    MidiByteParser parser;
    std::vector<QOMidiEvent> events;
    events.reserve(kPacketBytes);
    std::size_t count = 0;
    std::uint64_t stamp = 1;
    for (std::size_t at = 0; at < s.bytes.size(); at += kPacketBytes, ++stamp) {
        events.clear();
        parser.parse(s.bytes.data() + at, std::min(kPacketBytes, s.bytes.size() - at), stamp, stamp, events);
        count += events.size();
    }
    return count;
}

std::size_t parseAlsa(const Stream& s) {
    snd_midi_event_t* encoder = nullptr;
    if (snd_midi_event_new(64, &encoder) < 0) return 0;
    std::size_t count = 0;
    snd_seq_event_t event;
    for (std::uint8_t b : s.bytes) {
        if (snd_midi_event_encode_byte(encoder, b, &event) == 1) ++count;
    }
    snd_midi_event_free(encoder);
    return count;
}

void run(benchmark::State& state, const Stream& s) {
    double ours = 0, peer = 0;
    std::size_t ourCount = 0, alsaCount = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        ourCount = parseOurs(s);
        ours += std::chrono::duration<double>(Clock::now() - start).count();
        start = Clock::now();
        alsaCount = parseAlsa(s);
        peer += std::chrono::duration<double>(Clock::now() - start).count();
    }
    if (ourCount != s.messages) state.SkipWithError("the parser did not find every message");
    if (alsaCount == 0) state.SkipWithError("ALSA's encoder found no message");
    const auto n = static_cast<double>(state.iterations());
    state.counters["messages"] = static_cast<double>(s.messages);
    state.counters["ours_Mmsg_s"] = static_cast<double>(ourCount) * n / ours / 1e6;
    state.counters["alsa_Mmsg_s"] = static_cast<double>(alsaCount) * n / peer / 1e6;
    state.counters["ours_MB_s"] = static_cast<double>(s.bytes.size()) * n / ours / 1e6;
    // Over the same bytes: ALSA's time over ours (a 14-bit pair counts once for us, twice for ALSA).
    state.counters["ratio"] = peer / ours;
}

void BM_ParseControllers(benchmark::State& state) {
    static const Stream s = controllers();
    run(state, s);
}
void BM_ParseMixed(benchmark::State& state) {
    static const Stream s = mixed();
    run(state, s);
}

BENCHMARK(BM_ParseControllers)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ParseMixed)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
}  // namespace mixlo
