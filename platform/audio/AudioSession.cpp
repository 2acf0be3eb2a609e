// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioSession.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/audio/JackAudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& text, const std::string& part) {
    return lower(text).find(lower(part)) != std::string::npos;
}

// The first output device matching a choice, or -1.
int findDevice(const std::vector<PortAudioDevice::Info>& devices, const std::string& choice) {
    auto pick = [&](auto&& matches) {
        // A host API's default device first, then any matching one.
        for (const auto& d : devices)
            if (d.isHostApiDefault && matches(d)) return d.index;
        for (const auto& d : devices)
            if (matches(d)) return d.index;
        return -1;
    };
    if (choice == "alsa") return pick([](const auto& d) { return d.hostApi == "ALSA"; });
    if (choice == "default") return pick([](const auto& d) { return d.isHostApiDefault; });
    // A name as the list gives it picks that device, even when another device's name contains it.
    for (const auto& d : devices)
        if (lower(d.name) == lower(choice)) return d.index;
    return pick([&](const auto& d) { return contains(d.name, choice); });
}
}  // namespace

MIXLO_DEFINE_CLASS(AudioSession, Object) {}

AudioSession& AudioSession::sharedInstance() { return SharedInstance<AudioSession>::get(); }

void AudioSession::setIOBufferFrames(std::uint32_t frames) {
    ioBufferFrames_ = std::clamp<std::uint32_t>(frames, 16, kMaxFramesPerSlice);
}

bool AudioSession::jackServerAnswers() { return JackAudioDevice::probe().has_value(); }

namespace {
// A device for the JACK server that answers now, if the engine can run on it.
Ref<AudioDevice> jackDevice(bool quiet) {
    const std::optional<JackAudioDevice::ServerInfo> server = JackAudioDevice::probe();
    if (!server) return nullptr;
    if (server->sampleRate != kSessionSampleRate) {
        if (!quiet) {
            log("Warning: the JACK server \"%@\" runs at %d Hz, the engine at %d Hz; not using it",
                JackAudioDevice::serverName(), static_cast<int>(server->sampleRate),
                static_cast<int>(kSessionSampleRate));
        }
        return nullptr;
    }
    return make<JackAudioDevice>(*server);
}
}  // namespace

std::vector<std::string> AudioSession::outputDeviceNames() {
    // PortAudio opens a JACK client of its own while it looks for devices.
    JackAudioDevice::closeLostClients();
    std::vector<std::string> names;
    for (const PortAudioDevice::Info& d : PortAudioDevice::outputDevices()) names.push_back(d.name);
    return names;
}

void AudioSession::switchToPreferredDevice(std::string choice) {
    setPreferredDevice(std::move(choice));
    if (const char* env = std::getenv("MIXLO_AUDIO_DEVICE"); env && *env) return;
    if (device_ && lower(device_->name()) == lower(preferredDevice_)) return;
    Ref<AudioDevice> next = chooseDevice();
    if (device_ && next->name() == device_->name()) return;
    setDevice(next);
}

std::string AudioSession::choice() const {
    if (const char* env = std::getenv("MIXLO_AUDIO_DEVICE"); env && *env) return env;
    return preferredDevice_;
}

Ref<AudioDevice> AudioSession::chooseDevice() const {
    const std::string choice = this->choice();
    const std::string key = lower(choice);
    if (key == "null") return make<NullAudioDevice>(2, ioBufferFrames_);
    // PortAudio opens a JACK client of its own while it looks for devices.
    JackAudioDevice::closeLostClients();

    // PortAudio plays the sound cards; JACK has a device of its own.
    auto openCard = [&](const std::string& which) -> Ref<AudioDevice> {
        const int index = findDevice(PortAudioDevice::outputDevices(), which);
        if (index < 0) return nullptr;
        auto device = make<PortAudioDevice>(index, ioBufferFrames_);
        return device->isValid() && device->canOpen() ? device : nullptr;
    };
    if (!choice.empty()) {
        if (Ref<AudioDevice> device = key == "jack" ? jackDevice(false)
                                                    : openCard(key == "alsa" || key == "default" ? key : choice)) {
            return device;
        }
        log("Warning: audio device \"%@\" not available; choosing one", choice);
    }
    // The order: JACK, the system's default output, the null device.
    if (key != "jack") {
        if (Ref<AudioDevice> device = jackDevice(false)) return device;
    }
    if (Ref<AudioDevice> device = openCard("default")) return device;
    return make<NullAudioDevice>(2, ioBufferFrames_);
}

void AudioSession::setDevice(const Ref<AudioDevice>& device) {
    if (device == device_) return;
    Dictionary info{{"previousDevice", Value(device_ ? device_->name() : std::string())},
                    {"device", Value(device ? device->name() : std::string())}};
    device_ = device;
    watchedPorts_.reset();
    if (device && device->name() == "null") {
        log("Warning: the audio engine runs on the null device: nothing will be heard");
    } else if (device) {
        auto* portAudio = dynamic_cast<PortAudioDevice*>(device.get());
        const std::string where = isOnJack()  ? "JACK server \"" + JackAudioDevice::serverName() + "\""
                                  : portAudio ? portAudio->hostApiName()
                                              : std::string();
        log("Audio device: %@%@", device->name(), where.empty() ? where : " (" + where + ")");
    }
    NotificationCenter::defaultCenter().postOnMainThread(kRouteChangeNotification, this, std::move(info));
}

bool AudioSession::isOnJack() const { return dynamic_cast<JackAudioDevice*>(device_.get()) != nullptr; }

void AudioSession::startWatchingDevice(double interval) {
    stopWatchingDevice();
    WeakRef<AudioSession> weak(this);
    watchTimer_ = Timer::scheduledTimer(interval, true, [weak](Timer&) {
        if (Ref<AudioSession> self = weak.lock()) self->checkDevice();
    });
}

void AudioSession::stopWatchingDevice() {
    if (watchTimer_) watchTimer_->invalidate();
    watchTimer_ = nullptr;
    ++probeGeneration_;
    probingForJack_ = false;
}

void AudioSession::checkDevice() {
    if (!device_) return;
    if (device_->isLost()) {
        log("Warning: audio device %@ went away; choosing another", device_->name());
        setDevice(chooseDevice());
        return;
    }
    if (auto* router = dynamic_cast<AudioOutputRouter*>(device_.get()); router && device_->isRunning()) {
        checkRoutePorts(*router);
    }
    // Back to JACK when a server answers again, unless another device was chosen.
    if (!wantsJack() || probingForJack_) return;
    const double now = RunLoop::main().clock().now();
    if (now < nextJackProbe_) return;
    nextJackProbe_ = now + kJackProbeInterval;
    probeForJack();
}

bool AudioSession::wantsJack() const {
    const std::string choice = lower(this->choice());
    return !isOnJack() && (choice.empty() || choice == "jack");
}

void AudioSession::probeForJack() {
    if (!probeQueue_) probeQueue_ = std::make_unique<OperationQueue>(1);
    probingForJack_ = true;
    WeakRef<AudioSession> weak(this);
    probeQueue_->addOperation([weak, generation = probeGeneration_](Operation&) {
        // Quietly: a server the engine cannot use is told of when a device is chosen, not at every probe.
        Ref<AudioDevice> jack = jackDevice(true);
        RunLoop::main().dispatchAsync([weak, generation, jack = std::move(jack)] {
            if (Ref<AudioSession> self = weak.lock()) self->jackProbeAnswered(generation, jack);
        });
    });
}

void AudioSession::jackProbeAnswered(std::uint64_t generation, const Ref<AudioDevice>& jack) {
    if (generation != probeGeneration_) return;
    probingForJack_ = false;
    // The device or the choice may have changed while the look was under way.
    if (jack && device_ && wantsJack()) setDevice(jack);
}

std::vector<AudioOutputPort> AudioSession::outputPorts() {
    auto* router = dynamic_cast<AudioOutputRouter*>(device_.get());
    if (!router) return {};
    watchedPorts_ = router->outputPorts();
    return *watchedPorts_;
}

void AudioSession::checkRoutePorts(const AudioOutputRouter& router) {
    std::vector<AudioOutputPort> ports = router.outputPorts();
    if (!watchedPorts_) {
        watchedPorts_ = std::move(ports);
        return;
    }
    // The outputs follow the route's channels whether or not the ports changed
    // since the last read: the engine may have read the new route first (a
    // card's ports appear one by one), and a new device that could not be
    // opened is tried again at the next look.
    std::uint32_t channels = 0;
    for (const AudioOutputPort& port : ports) channels += static_cast<std::uint32_t>(port.channels.size());
    if (isOnJack() && JackAudioDevice::channelsForPlaybackPorts(channels) != device_->outputChannelCount()) {
        Ref<AudioDevice> jack = jackDevice(true);
        if (jack && jack->outputChannelCount() != device_->outputChannelCount()) {
            setDevice(jack);
            return;
        }
    }
    if (ports == *watchedPorts_) return;
    watchedPorts_ = std::move(ports);
    const std::string name = device_->name();
    NotificationCenter::defaultCenter().postOnMainThread(
        kRouteChangeNotification, this, Dictionary{{"previousDevice", Value(name)}, {"device", Value(name)}});
}

std::uint32_t AudioSession::outputChannelCount() const { return device_ ? device_->outputChannelCount() : 2; }

}  // namespace mixlo
