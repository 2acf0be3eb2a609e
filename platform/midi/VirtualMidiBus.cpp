// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/VirtualMidiBus.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/RunLoop.h"

namespace mixlo {

VirtualMidiBus::VirtualMidiBus(std::shared_ptr<Clock> clock)
    : MidiBackend([this] { return hostTimeNow(); }), clock_(std::move(clock)) {}

VirtualMidiBus::~VirtualMidiBus() { shutDownInputs(); }

std::uint64_t VirtualMidiBus::hostTimeNow() const {
    const double seconds = clock_ ? clock_->now() : RunLoop::main().clock().now();
    return seconds > 0 ? static_cast<std::uint64_t>(std::llround(seconds * 1e9)) : 0;
}

void VirtualMidiBus::publish() { updateEndpoints(sourceInfos_, destinationInfos_); }

Ref<MidiEndpoint> VirtualMidiBus::addSource(const MidiEndpoint::PortInfo& info) {
    std::lock_guard lock(mutex_);
    sourceInfos_.push_back(info);
    publish();
    for (const auto& source : sources())
        if (source->key() == info.key) return source;
    return nullptr;
}

Ref<MidiEndpoint> VirtualMidiBus::addDestination(const MidiEndpoint::PortInfo& info) {
    std::lock_guard lock(mutex_);
    destinationInfos_.push_back(info);
    publish();
    for (const auto& destination : destinations())
        if (destination->key() == info.key) return destination;
    return nullptr;
}

void VirtualMidiBus::removeEndpoint(const Ref<MidiEndpoint>& endpoint) {
    std::lock_guard lock(mutex_);
    auto& infos = endpoint->isSource() ? sourceInfos_ : destinationInfos_;
    std::erase(infos, endpoint->portInfo());
    publish();
}

bool VirtualMidiBus::sendFromSource(const MidiEndpoint& source, std::span<const std::uint8_t> bytes) {
    std::lock_guard lock(mutex_);
    if (!source.isOnline()) return false;
    const std::uint64_t stamp = hostTimeNow();
    bool delivered = false;
    for (MidiInputPort* port : openPorts_) {
        if (port->source().get() != &source) continue;
        const std::uint64_t droppedBefore = port->droppedPackets();
        port->deliver(bytes.data(), bytes.size(), stamp);
        delivered = delivered || port->droppedPackets() == droppedBefore;
    }
    return delivered;
}

std::vector<std::vector<std::uint8_t>> VirtualMidiBus::sentMessages(const MidiEndpoint& destination) const {
    std::lock_guard lock(mutex_);
    auto it = sent_.find(destination.key());
    return it == sent_.end() ? std::vector<std::vector<std::uint8_t>>{} : it->second;
}

std::vector<std::uint64_t> VirtualMidiBus::sentTimes(const MidiEndpoint& destination) const {
    std::lock_guard lock(mutex_);
    auto it = sentTimes_.find(destination.key());
    return it == sentTimes_.end() ? std::vector<std::uint64_t>{} : it->second;
}

void VirtualMidiBus::clearSentMessages() {
    std::lock_guard lock(mutex_);
    sent_.clear();
    sentTimes_.clear();
    timed_.clear();
}

bool VirtualMidiBus::openInput(MidiInputPort& port, Ref<Error>*) {
    std::lock_guard lock(mutex_);
    openPorts_.push_back(&port);
    return true;
}

void VirtualMidiBus::closeInput(MidiInputPort& port) {
    std::lock_guard lock(mutex_);
    std::erase(openPorts_, &port);
}

bool VirtualMidiBus::sendMessage(const MidiEndpoint& destination, std::span<const std::uint8_t> message) {
    const std::uint64_t now = hostTimeNow();
    std::lock_guard lock(mutex_);
    sent_[destination.key()].emplace_back(message.begin(), message.end());
    sentTimes_[destination.key()].push_back(now);
    return true;
}

bool VirtualMidiBus::sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                                   std::uint64_t hostTimeNs) {
    std::lock_guard lock(mutex_);
    timed_[destination->key()].push_back({{message.begin(), message.end()}, hostTimeNs});
    return true;
}

void VirtualMidiBus::flushMessagesAt(const MidiEndpoint& destination) {
    const std::uint64_t now = hostTimeNow();
    std::lock_guard lock(mutex_);
    std::erase_if(timed_[destination.key()], [now](const TimedMessage& m) { return m.hostTimeNs > now; });
}

std::vector<VirtualMidiBus::TimedMessage> VirtualMidiBus::timedMessages(const MidiEndpoint& destination) const {
    std::lock_guard lock(mutex_);
    const auto it = timed_.find(destination.key());
    return it == timed_.end() ? std::vector<TimedMessage>{} : it->second;
}

}  // namespace mixlo
