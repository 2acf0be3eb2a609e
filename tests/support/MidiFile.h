// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// A minimal Standard MIDI File writer (format 0, one track) for fixtures that
// a General MIDI synthesiser renders: a tempo, program changes and notes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

namespace mixlo::test {

class MidiFile {
public:
    static constexpr int kDrumChannel = 9;

    explicit MidiFile(int ticksPerQuarter = 480) : ticksPerQuarter_(ticksPerQuarter) {}

    int ticksPerQuarter() const { return ticksPerQuarter_; }

    // At tick 0: microseconds per quarter note, rounded.
    void setTempo(double bpm) {
        const auto micros = static_cast<std::uint32_t>(std::lround(60'000'000.0 / bpm));
        add(0, 0,
            {0xFF, 0x51, 0x03, static_cast<std::uint8_t>(micros >> 16), static_cast<std::uint8_t>(micros >> 8),
             static_cast<std::uint8_t>(micros)});
    }
    void setProgram(int channel, int program) {
        add(0, 0, {static_cast<std::uint8_t>(0xC0 | channel), static_cast<std::uint8_t>(program)});
    }
    // Note-offs sort before note-ons of the same tick, so repeated notes retrigger.
    void addNote(int channel, int key, int velocity, std::int64_t startTick, std::int64_t lengthTicks) {
        add(startTick, 1,
            {static_cast<std::uint8_t>(0x90 | channel), static_cast<std::uint8_t>(key),
             static_cast<std::uint8_t>(velocity)});
        add(startTick + lengthTicks, 0,
            {static_cast<std::uint8_t>(0x80 | channel), static_cast<std::uint8_t>(key), std::uint8_t{0}});
    }

    std::string bytes() const {
        auto events = events_;
        std::stable_sort(events.begin(), events.end(), [](const Event& a, const Event& b) {
            return std::tie(a.tick, a.order) < std::tie(b.tick, b.order);
        });
        std::string track;
        std::int64_t previous = 0;
        for (const Event& e : events) {
            appendVariableLength(track, static_cast<std::uint32_t>(e.tick - previous));
            previous = e.tick;
            track.append(e.data.begin(), e.data.end());
        }
        track += std::string("\x00\xFF\x2F\x00", 4);  // end of track
        std::string file("MThd\x00\x00\x00\x06\x00\x00\x00\x01", 12);
        file += static_cast<char>(ticksPerQuarter_ >> 8);
        file += static_cast<char>(ticksPerQuarter_ & 0xFF);
        file += "MTrk";
        appendBigEndian32(file, static_cast<std::uint32_t>(track.size()));
        return file + track;
    }

private:
    struct Event {
        std::int64_t tick;
        int order;
        std::string data;
    };
    void add(std::int64_t tick, int order, std::initializer_list<std::uint8_t> data) {
        events_.push_back({tick, order, std::string(data.begin(), data.end())});
    }
    static void appendVariableLength(std::string& out, std::uint32_t value) {
        char groups[5];
        int n = 0;
        do {
            groups[n++] = static_cast<char>(value & 0x7F);
            value >>= 7;
        } while (value != 0);
        while (n-- > 0) out += static_cast<char>(groups[n] | (n > 0 ? 0x80 : 0));
    }
    static void appendBigEndian32(std::string& out, std::uint32_t value) {
        for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
    }

    int ticksPerQuarter_;
    std::vector<Event> events_;
};

}  // namespace mixlo::test
