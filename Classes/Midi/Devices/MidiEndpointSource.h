// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "platform/midi/MidiBackend.h"

namespace mixlo {

// A device's source endpoint: hands the packets of one MIDI source to the
// device's receivers (its processor). The source is connected to the back
// end's receive thread while it has a receiver, and disconnected with the
// last one. The back end outlives this object.
//
// Threads: receivers are added and removed on the main thread; they are
// called on the receive thread, and no more once `removeReceiver` returned.
class MidiEndpointSource final : public MidiPacketSource, public MidiInputConsumer {
public:
    MidiEndpointSource(MidiBackend& backend, Ref<MidiEndpoint> endpoint);
    ~MidiEndpointSource() override;
    MidiEndpointSource(const MidiEndpointSource&) = delete;
    MidiEndpointSource& operator=(const MidiEndpointSource&) = delete;

    const Ref<MidiEndpoint>& endpoint() const { return endpoint_; }
    bool isConnected() const { return connected_; }

    void addReceiver(MidiPacketReceiver& receiver) override;
    void removeReceiver(MidiPacketReceiver& receiver) override;

    // Receive thread: the back end's calls, passed on to every receiver.
    void receivePacket(const MidiPacket& packet) override;
    // The earliest time any receiver asks for.
    std::optional<std::uint64_t> receiveIdle(std::uint64_t now) override;

private:
    MidiBackend& backend_;
    Ref<MidiEndpoint> endpoint_;
    std::mutex receiversMutex_;  // held by the receive thread while it calls a receiver
    std::vector<MidiPacketReceiver*> receivers_;
    bool connected_ = false;  // main thread
};

}  // namespace mixlo
