// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "Classes/Midi/Parser/MidiByteParser.h"
#include "platform/midi/MidiReceiveThread.h"
#include "platform/runtime/ProcessMemory.h"

namespace mixlo::test {

// The hostile peer's pace: 100 MB in 30 s.
inline constexpr double kFloodBytesPerSecond = 100.0 * 1024 * 1024 / 30.0;
// How much the program's resident memory may grow over a flood.
inline constexpr std::int64_t kMaxGrowth = 2 * 1024 * 1024;

// The last three channel messages a consumer parsed after a flood: a note-on, key pressure and a note-off.
inline constexpr std::array<std::array<std::uint8_t, 3>, 3> kTail = {
    {{0x90, 0x3C, 0x64}, {0xA1, 0x3C, 0x50}, {0x80, 0x3C, 0x00}}};

// How long each flood lasts: MIXLO_MIDI_FLOOD_SECONDS, 30 for the full
// check; the suite runs a shorter one, which shows the same (the old input
// path kept every byte, so any flood of some megabytes shows it).
inline double floodSeconds() {
    const char* text = std::getenv("MIXLO_MIDI_FLOOD_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0 ? seconds : 4.0;
}

inline std::int64_t residentBytes() {
    const auto memory = ProcessMemory::read();
    return memory ? memory->residentKiB * 1024 : 0;
}

inline bool isValid(const QOMidiEvent& event) {
    if (event.status < 0x80 || event.data > 127 || !(event.value >= 0 && event.value <= 127)) return false;
    if (event.status != 0xF0) return event.object.isNil();
    if (event.object.kind() != Value::Kind::Data) return false;
    const Data& bytes = event.object.dataValue();
    if (bytes.size() < 2 || bytes.size() > MidiByteParser::kMaxSysexLength || bytes.front() != 0xF0 ||
        bytes.back() != 0xF7)
        return false;
    for (std::size_t i = 1; i + 1 < bytes.size(); ++i)
        if (bytes[i] >= 0x80) return false;
    return true;
}

// Parses a source's packets as a device would, keeping counts and the last
// few channel messages only, so that it holds no more memory as bytes pour in.
class ParsingConsumer : public MidiInputConsumer {
public:
    ParsingConsumer() { events_.reserve(4096); }
    void receivePacket(const MidiPacket& packet) override {
        events_.clear();
        parser_.parse(packet.bytes.data(), packet.bytes.size(), packet.hostTime, packet.hostTime, events_);
        std::lock_guard lock(mutex_);
        bytes_ += packet.bytes.size();
        for (const QOMidiEvent& event : events_) {
            if (!isValid(event)) ++invalid_;
            if (event.status == 0xF0) continue;
            last_[next_++ % last_.size()] = {event.status, event.data, static_cast<std::uint8_t>(event.value)};
        }
    }
    std::uint64_t bytes() {
        std::lock_guard lock(mutex_);
        return bytes_;
    }
    std::uint64_t invalid() {
        std::lock_guard lock(mutex_);
        return invalid_;
    }
    // The last three channel messages, oldest first.
    std::array<std::array<std::uint8_t, 3>, 3> lastThree() {
        std::lock_guard lock(mutex_);
        std::array<std::array<std::uint8_t, 3>, 3> out{};
        for (std::size_t i = 0; i < 3; ++i) out[i] = last_[(next_ + i) % 3];
        return out;
    }
    std::uint64_t droppedSysex() const { return parser_.droppedSysexCount(); }

private:
    MidiByteParser parser_;  // receive thread
    std::vector<QOMidiEvent> events_;
    std::mutex mutex_;
    std::uint64_t bytes_ = 0, invalid_ = 0;
    std::size_t next_ = 0;
    std::array<std::array<std::uint8_t, 3>, 3> last_{};
};

}  // namespace mixlo::test
