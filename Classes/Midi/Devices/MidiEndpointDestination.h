// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "platform/midi/MidiBackend.h"

namespace mixlo {

// A device's destination endpoint: sends its sender's packets through the
// back end, now, and releases what the back end opened for it when it goes.
// The back end outlives this object. Main thread.
class MidiEndpointDestination final : public MidiPacketDestination {
public:
    MidiEndpointDestination(MidiBackend& backend, Ref<MidiEndpoint> endpoint)
        : backend_(backend), endpoint_(std::move(endpoint)) {}
    ~MidiEndpointDestination() override { backend_.releaseDestination(*endpoint_); }
    MidiEndpointDestination(const MidiEndpointDestination&) = delete;
    MidiEndpointDestination& operator=(const MidiEndpointDestination&) = delete;

    const Ref<MidiEndpoint>& endpoint() const { return endpoint_; }
    void sendMidiPacket(std::span<const std::uint8_t> bytes) override { backend_.send(endpoint_, bytes); }

private:
    MidiBackend& backend_;
    Ref<MidiEndpoint> endpoint_;
};

}  // namespace mixlo
