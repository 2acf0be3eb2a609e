// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/RtMidiBackend.h"

#include <RtMidi.h>
#include <pthread.h>

#include <algorithm>
#include <chrono>

#include "platform/audio/AudioLibraryMessages.h"
#include "platform/audio/JackAudioDevice.h"
#include "platform/midi/AlsaMidiInput.h"
#include "platform/midi/AlsaSequencerInfo.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {
RtMidi::Api rtMidiApi(RtMidiBackend::Api api) {
    return api == RtMidiBackend::Api::Jack ? RtMidi::UNIX_JACK : RtMidi::LINUX_ALSA;
}

void logRtMidiError(RtMidiError::Type type, const std::string& text, void*) {
    switch (type) {
    case RtMidiError::DEBUG_WARNING:
        logDebug("MIDI: %@", text);
        break;
    case RtMidiError::WARNING:
        log("Warning: MIDI: %@", text);
        break;
    default:
        log("Error: MIDI: %@", text);
        break;
    }
}

bool isOwnClient(std::string_view client) {
    const std::string_view own = RtMidiBackend::kClientName;
    return client.substr(0, own.size()) == own && (client.size() == own.size() || client[own.size()] == '-');
}

// The client part of a JACK port name.
std::string_view jackClient(std::string_view portName) { return portName.substr(0, portName.find(':')); }

template <class Port>
std::vector<std::string> portNames(Port& port) {
    std::vector<std::string> names;
    const unsigned count = port.getPortCount();
    for (unsigned i = 0; i < count; ++i) names.push_back(port.getPortName(i));
    return names;
}
}  // namespace

bool RtMidiBackend::jackServerAnswers() { return JackAudioDevice::probe().has_value(); }

bool RtMidiBackend::alsaSequencerOpens() { return AlsaSequencerInfo::deviceOpens(); }

RtMidiBackend::RtMidiBackend(Api api) : MidiBackend(&hostTimeNanoseconds), api_(api) {}

std::unique_ptr<RtMidiBackend> RtMidiBackend::open(Api api, Ref<Error>* error) {
    // RtMidi prints what goes wrong while it opens its first client, before
    // its error callback can be set: the MIDI system is probed first.
    if (api == Api::Jack && !jackServerAnswers()) {
        setError(error, Error::make(kMidiErrorDomain, kNoMidiSystem,
                                    "No JACK server \"" + JackAudioDevice::serverName() + "\" answers"));
        return nullptr;
    }
    if (api == Api::Alsa && !alsaSequencerOpens()) {
        setError(error,
                 Error::make(kMidiErrorDomain, kNoMidiSystem, "The ALSA sequencer (/dev/snd/seq) does not open"));
        return nullptr;
    }
    std::unique_ptr<RtMidiBackend> backend(new RtMidiBackend(api));
    try {
        if (api == Api::Jack) {
            AudioLibraryMessages::install();
            JackAudioDevice::closeLostClients();  // before the JACK library opens another client
            if (!(backend->watch_ = JackServerWatch::open(kClientName))) {
                setError(error, Error::make(kMidiErrorDomain, kNoMidiSystem,
                                            "No JACK server \"" + JackAudioDevice::serverName() + "\" answers"));
                return nullptr;
            }
        } else if (!(backend->alsa_ = AlsaSequencerInfo::open())) {
            setError(error, Error::make(kMidiErrorDomain, kNoMidiSystem, "The ALSA sequencer does not open"));
            return nullptr;
        }
        backend->inputLister_ = std::make_unique<RtMidiIn>(rtMidiApi(api), kClientName);
        backend->inputLister_->setErrorCallback(&logRtMidiError);
        backend->outputLister_ = std::make_unique<RtMidiOut>(rtMidiApi(api), kClientName);
        backend->outputLister_->setErrorCallback(&logRtMidiError);
    } catch (const RtMidiError& e) {
        setError(error, Error::make(kMidiErrorDomain, kNoMidiSystem, e.getMessage()));
        return nullptr;
    }
    if (api == Api::Jack) JackAudioDevice::addClientHolder(backend.get());
    backend->list();
    backend->pollThread_ = std::thread([raw = backend.get()] {
        pthread_setname_np(pthread_self(), "MIDI ports");
        raw->poll();
    });
    return backend;
}

RtMidiBackend::~RtMidiBackend() {
    shutDownTimedOutput();
    if (pollThread_.joinable()) {
        {
            std::lock_guard lock(pollMutex_);
            stopping_ = true;
        }
        pollWake_.notify_all();
        pollThread_.join();
    }
    if (serverLost()) JackAudioDevice::closeLostClients();
    JackAudioDevice::removeClientHolder(this);
    shutDownInputs();
    std::lock_guard lock(clientsMutex_);
    outputs_.clear();
    timedOutputs_.clear();
    inputLister_.reset();
    outputLister_.reset();
}

bool RtMidiBackend::serverLost() {
    if (!watch_ || !watch_->isLost()) return false;
    if (!lossTold_.exchange(true))
        log("Warning: MIDI: the JACK server \"%@\" went away; no MIDI ports until the application starts again",
            JackAudioDevice::serverName());
    return true;
}

void RtMidiBackend::closeClientsIfLost() {
    if (!serverLost()) return;
    std::lock_guard lock(clientsMutex_);
    if (clientsClosed_) return;
    alsaInputs_.clear();
    jackInputs_.clear();
    outputs_.clear();
    timedOutputs_.clear();
    inputLister_.reset();
    outputLister_.reset();
    watch_->close();
    clientsClosed_ = true;
}

void RtMidiBackend::poll() {
    std::unique_lock lock(pollMutex_);
    bool emptied = false;
    while (!stopping_) {
        pollWake_.wait_for(lock, std::chrono::duration<double>(kPollInterval), [&] { return stopping_; });
        if (stopping_) break;
        lock.unlock();
        if (!serverLost()) {
            list();
        } else if (!emptied) {
            // Every port went with the server.
            updateEndpoints({}, {});
            emptied = true;
        }
        lock.lock();
    }
}

void RtMidiBackend::restart() { list(); }

std::vector<MidiEndpoint::PortInfo> RtMidiBackend::describe(const std::vector<std::string>& names) {
    std::vector<MidiEndpoint::PortInfo> infos;
    for (const std::string& name : names) {
        if (api_ == Api::Jack) {
            const std::string_view client = jackClient(name);
            if (isOwnClient(client)) continue;
            const std::string shortName = client.size() < name.size() ? name.substr(client.size() + 1) : name;
            infos.push_back({name, shortName, std::string(client), 0, std::string(client)});
            continue;
        }
        const auto address = AlsaSequencerInfo::addressOfRtMidiPortName(name);
        if (!address || !alsa_) continue;
        const auto client = alsa_->clientName(address->first);
        const auto port = alsa_->portName(address->first, address->second);
        if (!client || !port || isOwnClient(*client)) continue;
        infos.push_back({std::to_string(address->first) + ":" + std::to_string(address->second), *port,
                         std::to_string(address->first), alsa_->usbID(address->first), *client});
    }
    return infos;
}

void RtMidiBackend::list() {
    std::vector<MidiEndpoint::PortInfo> sources, destinations;
    {
        std::lock_guard lock(clientsMutex_);
        if (clientsClosed_ || serverLost()) return;
        sources = describe(portNames(*inputLister_));
        destinations = describe(portNames(*outputLister_));
    }
    updateEndpoints(sources, destinations);
}

std::optional<unsigned> RtMidiBackend::outputIndex(const std::string& key) {
    const auto names = portNames(*outputLister_);
    for (unsigned i = 0; i < names.size(); ++i) {
        const auto infos = describe({names[i]});
        if (!infos.empty() && infos.front().key == key) return i;
    }
    return std::nullopt;
}

bool RtMidiBackend::openInput(MidiInputPort& port, Ref<Error>* error) {
    const MidiEndpoint& source = *port.source();
    if (api_ == Api::Jack) JackAudioDevice::closeLostClients();  // before the JACK library opens another client
    std::lock_guard lock(clientsMutex_);
    if (clientsClosed_ || serverLost())
        return setError(error, Error::make(kMidiErrorDomain, kNoMidiSystem, "The JACK server went away"));
    if (api_ == Api::Jack) {
        auto input = JackMidiInput::open(kClientName, source.key(), port, error);
        if (!input) return false;
        jackInputs_[&port] = std::move(input);
        return true;
    }
    auto input = AlsaMidiInput::open(kClientName, source.key(), port, error);
    if (!input) return false;
    alsaInputs_[&port] = std::move(input);
    return true;
}

void RtMidiBackend::closeInput(MidiInputPort& port) {
    // A client of a dead server closes with the others, under the JACK clients' lock.
    if (serverLost()) return JackAudioDevice::closeLostClients();
    // Closing the client ends its callbacks before the port goes.
    std::lock_guard lock(clientsMutex_);
    alsaInputs_.erase(&port);
    jackInputs_.erase(&port);
}

std::uint64_t RtMidiBackend::longestInputCycleNanoseconds() {
    std::lock_guard lock(clientsMutex_);
    std::uint64_t longest = 0;
    for (const auto& [port, input] : jackInputs_) longest = std::max(longest, input->longestCycleNanoseconds());
    return longest;
}

bool RtMidiBackend::sendMessage(const MidiEndpoint& destination, std::span<const std::uint8_t> message) {
    if (serverLost()) return false;
    bool opening = false;
    {
        std::lock_guard lock(clientsMutex_);
        opening = !outputs_.contains(destination.key());
    }
    // Before the JACK library opens another client.
    if (opening && api_ == Api::Jack) JackAudioDevice::closeLostClients();
    std::lock_guard lock(clientsMutex_);
    if (clientsClosed_) return false;
    try {
        auto it = outputs_.find(destination.key());
        if (it == outputs_.end()) {
            const std::optional<unsigned> index = outputIndex(destination.key());
            if (!index) {
                log("Warning: MIDI: the destination \"%@\" is gone", destination.key());
                return false;
            }
            auto output = std::make_unique<RtMidiOut>(rtMidiApi(api_), kClientName);
            output->setErrorCallback(&logRtMidiError);
            output->openPort(*index, "out");
            if (!output->isPortOpen()) return false;
            it = outputs_.emplace(destination.key(), std::move(output)).first;
        }
        it->second->sendMessage(message.data(), message.size());
        return true;
    } catch (const RtMidiError& e) {
        log("Error: MIDI: %@", e.getMessage());
        return false;
    }
}

void RtMidiBackend::closeOutput(const MidiEndpoint& destination) {
    if (serverLost()) return JackAudioDevice::closeLostClients();
    std::lock_guard lock(clientsMutex_);
    outputs_.erase(destination.key());
    timedOutputs_.erase(destination.key());
}

bool RtMidiBackend::sendMessageAt(const Ref<MidiEndpoint>& destination, std::span<const std::uint8_t> message,
                                  std::uint64_t hostTimeNs) {
    if (api_ != Api::Jack) return MidiBackend::sendMessageAt(destination, message, hostTimeNs);
    if (serverLost()) return false;
    bool opening = false;
    {
        std::lock_guard lock(clientsMutex_);
        opening = !timedOutputs_.contains(destination->key());
    }
    // Before the JACK library opens another client.
    if (opening) JackAudioDevice::closeLostClients();
    std::lock_guard lock(clientsMutex_);
    if (clientsClosed_) return false;
    auto it = timedOutputs_.find(destination->key());
    if (it == timedOutputs_.end()) {
        Ref<Error> error;
        auto output = JackTimedOutput::open(kClientName, destination->key(), &error, &lateMessageCount());
        if (!output) {
            log("Warning: MIDI: no timed output to \"%@\": %@", destination->displayName(),
                error->localizedDescription());
            return false;
        }
        it = timedOutputs_.emplace(destination->key(), std::move(output)).first;
    }
    if (it->second->add(message, hostTimeNs)) return true;
    log("Warning: MIDI: too many timed messages wait for \"%@\"; one was not sent", destination->displayName());
    return false;
}

void RtMidiBackend::flushMessagesAt(const MidiEndpoint& destination) {
    if (api_ != Api::Jack) return MidiBackend::flushMessagesAt(destination);
    std::lock_guard lock(clientsMutex_);
    if (const auto it = timedOutputs_.find(destination.key()); it != timedOutputs_.end()) it->second->flush();
}

}  // namespace mixlo
