#include "platform/audio/AudioSession.h"

#include <jack/jack.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/audio/AudioLibraryMessages.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& text, const std::string& part) { return lower(text).find(lower(part)) != std::string::npos; }

bool isJack(const std::string& hostApi) { return contains(hostApi, "jack"); }

std::string choiceFromSettings() {
    if (const char* env = std::getenv("MIXLO_AUDIO_DEVICE"); env && *env) return env;
    return UserDefaults::standard().stringForKey(AudioSession::kDeviceDefaultsKey);
}

// The first output device matching a choice, or -1.
int findDevice(const std::vector<PortAudioDevice::Info>& devices, const std::string& choice) {
    auto pick = [&](auto&& matches) {
        // A host API's default device first, then any matching one.
        for (const auto& d : devices) if (d.isHostApiDefault && matches(d)) return d.index;
        for (const auto& d : devices) if (matches(d)) return d.index;
        return -1;
    };
    if (choice == "jack") return pick([](const auto& d) { return isJack(d.hostApi); });
    if (choice == "alsa") return pick([](const auto& d) { return d.hostApi == "ALSA"; });
    if (choice == "default") return pick([](const auto& d) { return d.isHostApiDefault; });
    return pick([&](const auto& d) { return contains(d.name, choice); });
}
}  // namespace

const ClassInfo& AudioSession::staticClassInfo() {
    static const ClassInfo* info = new ClassInfo("AudioSession", &Object::staticClassInfo());
    return *info;
}

AudioSession& AudioSession::sharedInstance() {
    static AudioSession* session = [] {
        auto* s = new AudioSession();
        s->retain();
        return s;
    }();
    return *session;
}

void AudioSession::setIOBufferFrames(std::uint32_t frames) { ioBufferFrames_ = std::clamp<std::uint32_t>(frames, 16, kMaxFramesPerSlice); }

bool AudioSession::jackServerAnswers() {
    AudioLibraryMessages::Probe probe;  // no server is no error
    jack_client_t* client = nullptr;
    AudioLibraryMessages::runQuietly([&] {
        jack_status_t status{};
        client = jack_client_open("mixlo-probe", JackNoStartServer, &status);
        if (client) jack_client_close(client);
    });
    return client != nullptr;
}

Ref<AudioDevice> AudioSession::chooseDevice() const {
    const std::string choice = choiceFromSettings();
    if (lower(choice) == "null") return make<NullAudioDevice>(2, ioBufferFrames_);

    std::vector<PortAudioDevice::Info> devices = PortAudioDevice::outputDevices();
    // PortAudio lists JACK's ports for as long as it stays initialised: they
    // count only while a server answers.
    const bool jackAnswers = jackServerAnswers();
    if (!jackAnswers) {
        std::erase_if(devices, [](const auto& d) { return isJack(d.hostApi); });
    }
    auto open = [&](int index) -> Ref<AudioDevice> {
        if (index < 0) return nullptr;
        auto device = make<PortAudioDevice>(index, ioBufferFrames_);
        return device->isValid() && device->canOpen() ? device : nullptr;
    };
    if (!choice.empty()) {
        const std::string key = lower(choice) == "jack" || lower(choice) == "alsa" || lower(choice) == "default" ? lower(choice) : choice;
        if (Ref<AudioDevice> device = open(findDevice(devices, key))) return device;
        log("Warning: audio device \"%@\" not available; choosing one", choice);
    }
    // The order: JACK, the system's default output, the null device.
    if (jackAnswers) {
        if (Ref<AudioDevice> device = open(findDevice(devices, "jack"))) return device;
    }
    if (Ref<AudioDevice> device = open(findDevice(devices, "default"))) return device;
    return make<NullAudioDevice>(2, ioBufferFrames_);
}

void AudioSession::setDevice(const Ref<AudioDevice>& device) {
    if (device == device_) return;
    Dictionary info{{"previousDevice", Value(device_ ? device_->name() : std::string())},
                    {"device", Value(device ? device->name() : std::string())}};
    device_ = device;
    if (device && device->name() == "null") {
        log("Warning: the audio engine runs on the null device: nothing will be heard");
    } else if (device) {
        auto* portAudio = dynamic_cast<PortAudioDevice*>(device.get());
        log("Audio device: %@%@", device->name(), portAudio ? " (" + portAudio->hostApiName() + ")" : std::string());
    }
    NotificationCenter::defaultCenter().postOnMainThread(kRouteChangeNotification, this, std::move(info));
}

bool AudioSession::isOnJack() const {
    auto* portAudio = dynamic_cast<PortAudioDevice*>(device_.get());
    return portAudio && isJack(portAudio->hostApiName());
}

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
}

void AudioSession::checkDevice() {
    if (!device_) return;
    if (device_->isLost()) {
        log("Warning: audio device %@ went away; choosing another", device_->name());
        setDevice(chooseDevice());
        return;
    }
    // Back to JACK when a server answers again, unless another device was chosen.
    const std::string choice = lower(choiceFromSettings());
    if (isOnJack() || !(choice.empty() || choice == "jack")) return;
    const double now = RunLoop::main().clock().now();
    if (now < nextJackProbe_) return;
    nextJackProbe_ = now + kJackProbeInterval;
    if (!jackServerAnswers()) return;
    Ref<AudioDevice> candidate = chooseDevice();
    auto* portAudio = dynamic_cast<PortAudioDevice*>(candidate.get());
    if (portAudio && isJack(portAudio->hostApiName())) setDevice(candidate);
}

std::uint32_t AudioSession::outputChannelCount() const { return device_ ? device_->outputChannelCount() : 2; }

}  // namespace mixlo
