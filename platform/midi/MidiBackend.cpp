// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiBackend.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

#include "platform/midi/RtMidiBackend.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
// Keeps the endpoints of `list` that are listed again, in the new order, and
// adds new ones; sets the rest offline. True when anything changed.
bool merge(std::vector<Ref<MidiEndpoint>>& list, const std::vector<MidiEndpoint::PortInfo>& found,
           MidiEndpoint::Direction direction) {
    std::vector<Ref<MidiEndpoint>> merged;
    merged.reserve(found.size());
    for (const auto& info : found) {
        auto it = std::find_if(list.begin(), list.end(), [&](const auto& e) { return e->portInfo() == info; });
        merged.push_back(it != list.end() ? *it : make<MidiEndpoint>(direction, info));
    }
    bool changed = merged.size() != list.size();
    for (std::size_t i = 0; !changed && i < merged.size(); ++i) changed = merged[i] != list[i];
    for (const auto& old : list)
        if (std::find(merged.begin(), merged.end(), old) == merged.end()) old->setOffline();
    list = std::move(merged);
    return changed;
}

// The process's back end, replaced by setShared; main closes it explicitly at exit.
struct SharedBackend {
    std::unique_ptr<MidiBackend> backend;
};

std::unique_ptr<MidiBackend>& sharedBackend() { return SharedInstance<SharedBackend>::get().backend; }

std::unique_ptr<MidiBackend> openRtMidi(RtMidiBackend::Api api) {
    Ref<Error> error;
    auto backend = RtMidiBackend::open(api, &error);
    if (!backend) log("Warning: MIDI: %@; no MIDI ports", error->localizedDescription());
    return backend;
}
}  // namespace

std::unique_ptr<MidiBackend> MidiBackend::makeDefault() {
    const char* chosen = std::getenv("MIXLO_MIDI_API");
    const std::string_view api = chosen ? chosen : "";
    if (api == "jack") return openRtMidi(RtMidiBackend::Api::Jack);
    if (api == "alsa") return openRtMidi(RtMidiBackend::Api::Alsa);
    if (api == "virtual") return std::make_unique<VirtualMidiBus>();
    if (api == "none") return nullptr;
    if (!api.empty()) log("Warning: MIDI: MIXLO_MIDI_API=%@ is not jack, alsa, virtual or none (ignored)", api);
    if (RtMidiBackend::jackServerAnswers()) return openRtMidi(RtMidiBackend::Api::Jack);
    if (RtMidiBackend::alsaSequencerOpens()) return openRtMidi(RtMidiBackend::Api::Alsa);
    log("Warning: MIDI: no JACK server answers and the ALSA sequencer does not open; no MIDI ports");
    return nullptr;
}

MidiBackend* MidiBackend::shared() { return sharedBackend().get(); }

void MidiBackend::setShared(std::unique_ptr<MidiBackend> backend) {
    // The one installed before closes when `backend` goes, after the new one is in place.
    sharedBackend().swap(backend);
}

MidiBackend::MidiBackend(MidiReceiveThread::Now now)
    : receiveThread_(std::make_unique<MidiReceiveThread>(std::move(now))) {}

MidiBackend::~MidiBackend() = default;

void MidiBackend::shutDownInputs() {
    for (auto& [key, port] : inputs_) {
        closeInput(*port);
        receiveThread_->removePort(port);
    }
    inputs_.clear();
}

std::vector<Ref<MidiEndpoint>> MidiBackend::sources() const {
    std::lock_guard lock(endpointsMutex_);
    return sources_;
}

std::vector<Ref<MidiEndpoint>> MidiBackend::destinations() const {
    std::lock_guard lock(endpointsMutex_);
    return destinations_;
}

void MidiBackend::updateEndpoints(const std::vector<MidiEndpoint::PortInfo>& sources,
                                  const std::vector<MidiEndpoint::PortInfo>& destinations) {
    bool changed = false;
    {
        std::lock_guard lock(endpointsMutex_);
        changed |= merge(sources_, sources, MidiEndpoint::Direction::Source);
        changed |= merge(destinations_, destinations, MidiEndpoint::Direction::Destination);
    }
    if (changed) NotificationCenter::defaultCenter().postOnMainThread(kSetupChangedNotification);
}

bool MidiBackend::connectSource(const Ref<MidiEndpoint>& source, MidiInputConsumer* consumer, Ref<Error>* error) {
    if (!source || !source->isSource() || !source->isOnline() || !consumer)
        return setError(error, Error::make(kMidiErrorDomain, kNoSuchEndpoint, "No such MIDI source"));
    const InputKey key{source.get(), consumer};
    if (inputs_.contains(key)) return true;
    MidiInputPort* port = receiveThread_->addPort(source, consumer);
    if (!openInput(*port, error)) {
        receiveThread_->removePort(port);
        return false;
    }
    inputs_[key] = port;
    return true;
}

void MidiBackend::disconnectSource(const MidiEndpoint& source, MidiInputConsumer* consumer) {
    auto it = inputs_.find({&source, consumer});
    if (it == inputs_.end()) return;
    closeInput(*it->second);
    receiveThread_->removePort(it->second);
    inputs_.erase(it);
}

std::uint64_t MidiBackend::droppedPackets() const {
    std::uint64_t dropped = 0;
    for (const auto& [key, port] : inputs_) dropped += port->droppedPackets();
    return dropped;
}

bool MidiBackend::send(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> bytes) {
    if (!destination || destination->isSource() || !destination->isOnline()) return false;
    if (bytes.size() > kMaxSendBytes) {
        log("Warning: MIDI: %u bytes for \"%@\" are more than one send takes (%u); not sent", bytes.size(),
            destination->displayName(), kMaxSendBytes);
        return false;
    }
    bool sent = false;
    std::lock_guard lock(sendMutex_);
    const std::size_t leftOut = splitter_.split(
        bytes, [&](std::span<const std::uint8_t> message) { sent = sendMessage(*destination, message) || sent; });
    if (leftOut > 0)
        log("Warning: MIDI: %u bytes for \"%@\" belong to no whole message; left out", leftOut,
            destination->displayName());
    return sent;
}

bool MidiBackend::sendSysexFragment(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> fragment) {
    if (!destination || destination->isSource() || !destination->isOnline()) return false;
    const bool sysexOnly = std::all_of(fragment.begin(), fragment.end(),
                                       [](std::uint8_t b) { return b < 0x80 || b == 0xF0 || b == 0xF7; });
    if (fragment.empty() || fragment.size() > kMaxSendBytes || !sysexOnly) {
        log("Warning: MIDI: a SysEx fragment of %u bytes for \"%@\" is not one; not sent", fragment.size(),
            destination->displayName());
        return false;
    }
    std::lock_guard lock(sendMutex_);
    return sendMessage(*destination, fragment);
}

void MidiBackend::releaseDestination(const MidiEndpoint& destination) {
    flushTimed(destination);
    std::lock_guard lock(sendMutex_);
    closeOutput(destination);
}

namespace {

// Whole and short: one status byte and the data bytes it takes, so a timed
// message is never cut or merged by whatever carries it.
bool isShortWholeMessage(std::span<const std::uint8_t> m) {
    if (m.empty() || m[0] < 0x80 || m[0] == 0xF0 || m[0] == 0xF7) return false;
    if (!std::all_of(m.begin() + 1, m.end(), [](std::uint8_t b) { return b < 0x80; })) return false;
    const std::uint8_t s = m[0];
    std::size_t length = 3;
    if (s >= 0xF8 || s == 0xF6) {
        length = 1;
    } else if ((s & 0xF0) == 0xC0 || (s & 0xF0) == 0xD0 || s == 0xF1 || s == 0xF3) {
        length = 2;
    }
    return m.size() == length;
}

}  // namespace

bool MidiBackend::sendAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                         std::uint64_t hostTimeNs) {
    if (!destination || destination->isSource() || !destination->isOnline()) return false;
    if (!isShortWholeMessage(message)) {
        log("Warning: MIDI: a timed message of %u bytes for \"%@\" is not one whole short message; not sent",
            message.size(), destination->displayName());
        return false;
    }
    if (hostTimeNs <= hostTime()) {
        lateMessages_.fetch_add(1, std::memory_order_relaxed);
        std::lock_guard lock(sendMutex_);
        return sendMessage(*destination, message);
    }
    return sendMessageAt(destination, message, hostTimeNs);
}

void MidiBackend::flushTimed(const MidiEndpoint& destination) { flushMessagesAt(destination); }

bool MidiBackend::sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                                std::uint64_t hostTimeNs) {
    if (!timed_) {
        timed_ = std::make_unique<MidiTimedQueue>([this](const MidiEndpoint& to, std::span<const std::uint8_t> bytes) {
            std::lock_guard lock(sendMutex_);
            sendMessage(to, bytes);
        });
    }
    timed_->add(destination, message, hostTimeNs);
    return true;
}

void MidiBackend::flushMessagesAt(const MidiEndpoint& destination) {
    if (timed_) timed_->flush(destination);
}

}  // namespace mixlo
