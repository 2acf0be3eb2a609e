// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/MidiEndpointSource.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace mixlo {

MidiEndpointSource::MidiEndpointSource(MidiBackend& backend, Ref<MidiEndpoint> endpoint)
    : backend_(backend), endpoint_(std::move(endpoint)) {}

MidiEndpointSource::~MidiEndpointSource() {
    if (connected_) backend_.disconnectSource(*endpoint_, this);
}

void MidiEndpointSource::addReceiver(MidiPacketReceiver& receiver) {
    {
        std::lock_guard lock(receiversMutex_);
        if (std::find(receivers_.begin(), receivers_.end(), &receiver) != receivers_.end()) return;
        receivers_.push_back(&receiver);
    }
    if (connected_) return;
    Ref<Error> error;
    connected_ = backend_.connectSource(endpoint_, this, &error);
    if (!connected_)
        log("Warning: MIDI: cannot receive from \"%@\": %@", endpoint_->displayName(),
            error ? error->localizedDescription() : std::string("unknown error"));
}

void MidiEndpointSource::removeReceiver(MidiPacketReceiver& receiver) {
    bool last = false;
    {
        // Waits for a call in progress; the receive thread calls the receiver no more after this.
        std::lock_guard lock(receiversMutex_);
        std::erase(receivers_, &receiver);
        last = receivers_.empty();
    }
    // Outside the lock: disconnecting waits for the receive thread's pass, which may be waiting for it.
    if (last && connected_) {
        backend_.disconnectSource(*endpoint_, this);
        connected_ = false;
    }
}

void MidiEndpointSource::receivePacket(const MidiPacket& packet) {
    const std::uint64_t now = backend_.receiveThread().now();
    std::lock_guard lock(receiversMutex_);
    for (MidiPacketReceiver* receiver : receivers_) receiver->receiveMidiPacket(packet.bytes, packet.hostTime, now);
}

std::optional<std::uint64_t> MidiEndpointSource::receiveIdle(std::uint64_t now) {
    std::optional<std::uint64_t> next;
    std::lock_guard lock(receiversMutex_);
    for (MidiPacketReceiver* receiver : receivers_) {
        const std::optional<std::uint64_t> wanted = receiver->receiveIdle(now);
        if (wanted && (!next || *wanted < *next)) next = wanted;
    }
    return next;
}

}  // namespace mixlo
