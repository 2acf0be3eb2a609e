// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "Classes/Midi/Parser/QOMidiEvent.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// Turns the byte stream of one MIDI source into events, as a MIDI line would
// be read: running status, a partial message and an open SysEx carry over
// from one packet to the next (a packet boundary is only a time stamp), and
// real-time bytes are dropped wherever they stand.
//
// Control changes may pair into 14-bit values: a high half (controller D)
// followed by its low half (controller D + the offset). A pair seen together
// in one packet is learnt; a high half of a learnt pair then waits for its low
// half, at most kHighHalfWait, and is emitted with the pair's last low half
// when none comes.
//
// One parser per source, used from one thread (the receive thread). It knows
// nothing of mappings or models.
class MidiByteParser {
public:
    static constexpr double kDefaultHighResMax = 16383.0;
    static constexpr int kDefaultHighResDataOffset = 32;
    static constexpr std::size_t kMaxSysexLength = 64 * 1024;   // F0 and F7 included
    static constexpr std::uint64_t kHighHalfWait = 10'000'000;  // nanoseconds

    MidiByteParser();

    // Reads "highResMax", "highResDataOffset" and "highResControls" from a
    // mapping file's user information. Invalid values take the defaults and are logged.
    void configure(const Value& userInfo);
    // 0 gives the default quietly; anything but a finite number above 0 gives it with a warning.
    void setHighResMax(double max);
    // 0 gives the default quietly; anything outside 1…127 gives it with a warning.
    void setHighResDataOffset(double offset);
    // Marks `controller` as the low half of a pair on `channel`; numbers out of range are ignored.
    void addHighResControl(std::int64_t channel, std::int64_t controller);

    double highResMax() const { return highResMax_; }
    int highResDataOffset() const { return highResDataOffset_; }
    bool isHighResLowHalf(int channel, int controller) const;

    // Parses one packet stamped `stamp` (host nanoseconds; 0 means `now`).
    // Appends its events to `out` in byte order, after the high halves whose
    // wait ended by the packet's stamp. `out` grows only past its capacity.
    void parse(const std::uint8_t* bytes, std::size_t length, std::uint64_t stamp, std::uint64_t now,
               std::vector<QOMidiEvent>& out);
    // Emits the high halves whose wait ended by `now`.
    void expire(std::uint64_t now, std::vector<QOMidiEvent>& out);
    // When the oldest waiting high half times out; none while nothing waits.
    std::optional<std::uint64_t> nextDeadline() const;

    // The parse state and the waiting high halves are dropped; settings and learnt pairs stay.
    void reset();
    // SysEx messages dropped for their length.
    std::uint64_t droppedSysexCount() const { return droppedSysex_; }

private:
    struct Waiting {
        std::uint64_t since = 0;  // host nanoseconds of the high half's packet
        double time = 0;          // its event time
        std::uint8_t value = 0;
        bool waiting = false;
    };

    double eventTime(std::uint64_t stamp);
    double scaled(unsigned value14) const;
    void emit(std::vector<QOMidiEvent>& out, double time, std::uint8_t status, std::uint8_t data, double value);
    void controlChange(const std::uint8_t* bytes, std::size_t length, std::size_t& i, double time, std::uint64_t stamp,
                       std::vector<QOMidiEvent>& out);
    void wait(int channel, int low, std::uint8_t value, double time, std::uint64_t stamp,
              std::vector<QOMidiEvent>& out);
    void emitWaiting(int channel, int low, std::vector<QOMidiEvent>& out);
    void sysexByte(std::uint8_t byte);

    double highResMax_ = kDefaultHighResMax;
    int highResDataOffset_ = kDefaultHighResDataOffset;
    std::array<std::bitset<128>, 16> lowHalves_;

    // Waiting high halves by channel and low-half controller, and their keys
    // (channel << 7 | low) in the order they began to wait.
    std::array<std::array<Waiting, 128>, 16> waiting_{};
    std::array<std::array<std::uint8_t, 128>, 16> lastLow_{};
    std::vector<std::uint16_t> waitOrder_;

    std::uint64_t firstStamp_ = 0;
    bool sawPacket_ = false;

    // The message being read.
    std::uint8_t status_ = 0;  // running status; 0 after system messages
    std::uint8_t data_[2] = {0, 0};
    int count_ = 0;  // data bytes read of the current message
    bool inSysex_ = false;
    bool sysexTooLong_ = false;
    Data sysex_;
    std::uint64_t droppedSysex_ = 0;
};

}  // namespace mixlo
