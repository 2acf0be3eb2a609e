// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/runtime/Object.h"

namespace mixlo {

// One MIDI port of another program or device, as a back end lists it: a
// source sends to us, a destination receives from us. The same port keeps
// its endpoint object while it stays listed; when it goes away the endpoint
// goes offline for good (a port that comes back is a new endpoint).
class MidiEndpoint : public Object {
public:
    enum class Direction { Source, Destination };

    // What a back end knows of a port when it lists it.
    struct PortInfo {
        std::string key;          // the back end's own name of the port, unique among its ports
        std::string displayName;  // ALSA: the port name; JACK: the port's short name
        std::string entity;       // ALSA: the client number; JACK: the client name; empty: none
        std::uint32_t usbID = 0;  // vendor id << 16 | product id, 0 when unknown
        std::string clientName;   // the name of the client the port belongs to; empty: unknown
        bool operator==(const PortInfo&) const = default;
    };

    MidiEndpoint(Direction direction, PortInfo info) : direction_(direction), info_(std::move(info)) {}

    Direction direction() const { return direction_; }
    bool isSource() const { return direction_ == Direction::Source; }
    const std::string& key() const { return info_.key; }
    const std::string& displayName() const { return info_.displayName; }
    const std::string& entity() const { return info_.entity; }
    bool hasEntity() const { return !info_.entity.empty(); }
    // ALSA: the client's name; JACK: the entity.
    const std::string& clientName() const { return info_.clientName; }
    std::uint32_t usbID() const { return info_.usbID; }
    // No back end here knows where on the bus a device sits.
    std::uint32_t usbLocationID() const { return 0; }
    const PortInfo& portInfo() const { return info_; }

    // Any thread.
    bool isOnline() const { return online_.load(std::memory_order_acquire); }
    // Back ends only: the port went away.
    void setOffline() { online_.store(false, std::memory_order_release); }

    std::string description() const override { return (isSource() ? "MIDI source " : "MIDI destination ") + info_.key; }

private:
    Direction direction_;
    PortInfo info_;
    std::atomic<bool> online_{true};
};

}  // namespace mixlo
