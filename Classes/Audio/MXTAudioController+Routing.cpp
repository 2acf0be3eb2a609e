// SPDX-License-Identifier: GPL-3.0-or-later
// The audio controller's output routing: the route's ports and their pairs,
// the main and monitor choices applied to a routing device, and the sound
// card picked where there is no routing. Main thread.
#include <algorithm>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/audio/AudioSession.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
Value portValue(const AudioOutputPort& port) {
    Array channels;
    for (const std::string& channel : port.channels) channels.push_back(Value(channel));
    return Value(Dictionary{{"portName", Value(port.name)}, {"UID", Value(port.uid)}, {"channels", Value(channels)}});
}

std::uint32_t pairsOf(const AudioOutputPort& port) {
    return static_cast<std::uint32_t>((port.channels.size() + 1) / 2);
}

// The port holding pair `pairIndex` of the route, counted across its ports,
// and the pair's first channel on it; null past the last pair.
const AudioOutputPort* portOfPair(const std::vector<AudioOutputPort>& ports, std::uint32_t pairIndex,
                                  std::uint32_t& channel) {
    for (const AudioOutputPort& port : ports) {
        if (pairIndex < pairsOf(port)) {
            channel = pairIndex * 2;
            return &port;
        }
        pairIndex -= pairsOf(port);
    }
    return nullptr;
}
}  // namespace

void MXTAudioController::updateOutputPorts() {
    // Read through the session, which tells of changes from what was read here.
    const bool routing = dynamic_cast<AudioOutputRouter*>(device_.get()) != nullptr;
    std::vector<AudioOutputPort> ports = routing ? AudioSession::sharedInstance().outputPorts()
                                                 : std::vector<AudioOutputPort>();
    if (ports != ports_ || outputPortsValue_.isNil() == routing) {
        Value value;
        if (routing) {
            Array list;
            for (const AudioOutputPort& port : ports) list.push_back(portValue(port));
            value = Value(std::move(list));
        }
        ports_ = std::move(ports);
        setAndNotify(outputPortsValue_, std::move(value), "outputPorts");
    }
    const bool multiRoute = ports_.size() >= 2;
    if (multiRoute != multiRouteAudioEnabled_)
        setAndNotify(multiRouteAudioEnabled_, multiRoute, "multiRouteAudioEnabled");
}

void MXTAudioController::setMultiRouteAudioEnabled(bool enabled) {
    if (!dynamic_cast<AudioOutputRouter*>(device_.get())) return;
    setAndNotify(multiRouteAudioEnabled_, enabled, "multiRouteAudioEnabled");
    updateChannelMap();
}

std::uint32_t MXTAudioController::outputChannelPairCount() const {
    std::uint32_t pairs = 0;
    for (const AudioOutputPort& port : ports_) pairs += pairsOf(port);
    return pairs;
}

Value MXTAudioController::outputPortForChannelPairIndex(std::uint32_t pairIndex, std::uint32_t* channelIndex) const {
    std::uint32_t channel = 0;
    const AudioOutputPort* port = portOfPair(ports_, pairIndex, channel);
    if (!port) return Value();
    if (channelIndex) *channelIndex = channel;
    return portValue(*port);
}

std::vector<MXTAudioController::OutputChannelPair> MXTAudioController::outputChannelPairs() const {
    std::vector<OutputChannelPair> pairs;
    for (const AudioOutputPort& port : ports_) {
        const auto channels = static_cast<std::uint32_t>(port.channels.size());
        for (std::uint32_t c = 0; c < channels; c += 2) {
            OutputChannelPair pair;
            pair.portName = port.name;
            pair.uid = port.uid;
            pair.channel = c;
            if (channels >= 3)
                pair.detail = c + 1 < channels ? format("ch %u-%u", c + 1, c + 2) : format("ch %u", c + 1);
            pair.master = port.uid == channelMapMasterPortUID_ && c == channelMapMasterPortChannel_;
            pair.monitor = port.uid == channelMapMonitorPortUID_ && c == channelMapMonitorPortChannel_;
            // A row that is the monitor choice keeps its checkmark and stays enabled.
            pair.monitorSelectable = !pair.master || pair.monitor;
            pairs.push_back(std::move(pair));
        }
    }
    return pairs;
}

void MXTAudioController::chooseOutputChannelPair(std::uint32_t pairIndex, bool monitor) {
    std::uint32_t channel = 0;
    const AudioOutputPort* port = portOfPair(ports_, pairIndex, channel);
    std::string chosen = port ? port->uid : std::string();
    if (monitor) {
        setChannelMapMonitorPortUID(std::move(chosen));
        setChannelMapMonitorPortChannel(channel);
    } else {
        setChannelMapMasterPortUID(std::move(chosen));
        setChannelMapMasterPortChannel(channel);
    }
    updateChannelMap();
}

std::pair<std::string, std::int64_t> MXTAudioController::firstPairOtherThanMaster() const {
    for (const AudioOutputPort& port : ports_)
        for (std::int64_t c = 0; c < static_cast<std::int64_t>(port.channels.size()); c += 2)
            if (port.uid != channelMapMasterPortUID_ || c != channelMapMasterPortChannel_) return {port.uid, c};
    return {std::string(), 0};
}

void MXTAudioController::setMonitorChoice(const std::string& uid, std::int64_t channel) {
    setIfChanged(channelMapMonitorPortUID_, uid, "channelMapMonitorPortUID");
    setIfChanged(channelMapMonitorPortChannel_, channel, "channelMapMonitorPortChannel");
}

void MXTAudioController::settleChoices() {
    if (ports_.empty()) return;
    auto isPair = [&](const std::string& uid, std::int64_t channel) {
        return channel % 2 == 0 && !pairChannels(uid, channel).empty();
    };
    if (!isPair(channelMapMasterPortUID_, channelMapMasterPortChannel_)) {
        setIfChanged(channelMapMasterPortUID_, ports_.front().uid, "channelMapMasterPortUID");
        setIfChanged(channelMapMasterPortChannel_, std::int64_t{0}, "channelMapMasterPortChannel");
    }
    if (!UserDefaults::standard().boolForKey(kMXTSplitOutput) &&
        !isPair(channelMapMonitorPortUID_, channelMapMonitorPortChannel_)) {
        const auto [uid, channel] = firstPairOtherThanMaster();
        setMonitorChoice(uid, channel);
    }
}

std::vector<std::string> MXTAudioController::pairChannels(const std::string& uid, std::int64_t channel) const {
    const auto port = std::find_if(ports_.begin(), ports_.end(),
                                   [&](const AudioOutputPort& p) { return !uid.empty() && p.uid == uid; });
    if (port == ports_.end() || channel < 0) return {};
    std::vector<std::string> pair;
    for (std::int64_t c = channel; c < channel + 2 && c < static_cast<std::int64_t>(port->channels.size()); ++c)
        pair.push_back(port->channels[static_cast<std::size_t>(c)]);
    return pair;
}

void MXTAudioController::updateChannelMap() {
    auto* router = dynamic_cast<AudioOutputRouter*>(device_.get());
    if (!router || !device_->isRunning()) return;
    const bool masterChosen = !channelMapMasterPortUID_.empty();
    if (UserDefaults::standard().boolForKey(kMXTSplitOutput)) {
        // Split output carries the cue in the main pair: the monitor pair has nothing to play.
        setMonitorChoice(std::string(), 0);
    } else if (masterChosen && channelMapMonitorPortUID_ == channelMapMasterPortUID_ &&
               channelMapMonitorPortChannel_ == channelMapMasterPortChannel_) {
        const auto [uid, channel] = firstPairOtherThanMaster();
        setMonitorChoice(uid, channel);
    }

    std::vector<std::string> destinations(kOutputChannels);
    std::uint32_t routeChannels = 0;
    for (const AudioOutputPort& port : ports_) routeChannels += static_cast<std::uint32_t>(port.channels.size());
    if (!masterChosen) {
        std::size_t next = 0;
        for (const AudioOutputPort& port : ports_)
            for (const std::string& channel : port.channels)
                if (next < destinations.size()) destinations[next++] = channel;
    } else {
        const std::vector<std::string> main = pairChannels(channelMapMasterPortUID_, channelMapMasterPortChannel_);
        const std::vector<std::string> cue = pairChannels(channelMapMonitorPortUID_, channelMapMonitorPortChannel_);
        std::copy(main.begin(), main.end(), destinations.begin());
        std::copy(cue.begin(), cue.end(), destinations.begin() + 2);
    }
    Ref<Error> error;
    if (!router->routeOutputs(destinations, &error)) {
        log("Error updating channel map: %d (numChannels = %ld)", error ? error->platformStatus().value_or(-1) : -1,
            static_cast<long>(routeChannels));
    }
}

Value MXTAudioController::outputDevices() const {
    if (!outputDevices_) {
        Array names;
        if (!dynamic_cast<AudioOutputRouter*>(device_.get()))
            for (std::string& name : AudioSession::outputDeviceNames()) names.push_back(Value(std::move(name)));
        outputDevices_ = Value(std::move(names));
    }
    return *outputDevices_;
}

void MXTAudioController::chooseOutputDevice(const std::string& name) {
    UserDefaults::standard().setObject(Value(name), kMXAudioDevice);
    AudioSession::sharedInstance().switchToPreferredDevice(name);
}

}  // namespace mixlo
