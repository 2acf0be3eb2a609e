// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace mixlo {

// What takes a source's packets: an input processor. Called on the MIDI
// receive thread only, in arrival order.
class MidiPacketReceiver {
public:
    virtual ~MidiPacketReceiver() = default;
    // `hostTime` in nanoseconds; 0 means `now`.
    virtual void receiveMidiPacket(std::span<const std::uint8_t> bytes, std::uint64_t hostTime, std::uint64_t now) = 0;
    // The receive thread's timed wait ended at `now`: answers when it wants to be called again.
    virtual std::optional<std::uint64_t> receiveIdle(std::uint64_t now) = 0;
};

// A device's source endpoint, as its processor sees it.
class MidiPacketSource {
public:
    virtual ~MidiPacketSource() = default;
    virtual void addReceiver(MidiPacketReceiver& receiver) = 0;
    virtual void removeReceiver(MidiPacketReceiver& receiver) = 0;
};

// A device's destination endpoint, as its sender sees it: one packet of one
// or more whole messages, sent now. Main thread.
class MidiPacketDestination {
public:
    virtual ~MidiPacketDestination() = default;
    virtual void sendMidiPacket(std::span<const std::uint8_t> bytes) = 0;
};

}  // namespace mixlo
