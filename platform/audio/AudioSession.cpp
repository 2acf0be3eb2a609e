#include "platform/audio/AudioSession.h"

#include <jack/jack.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>

#include "platform/audio/NullAudioDevice.h"
#include "platform/audio/PortAudioDevice.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
std::string lower(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

bool contains(const std::string& text, const std::string& part) { return lower(text).find(lower(part)) != std::string::npos; }

// The first output device matching a choice, or -1.
int findDevice(const std::vector<PortAudioDevice::Info>& devices, const std::string& choice) {
    auto pick = [&](auto&& matches) {
        // A host API's default device first, then any matching one.
        for (const auto& d : devices) if (d.isHostApiDefault && matches(d)) return d.index;
        for (const auto& d : devices) if (matches(d)) return d.index;
        return -1;
    };
    if (choice == "jack") return pick([](const auto& d) { return contains(d.hostApi, "jack"); });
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
    jack_status_t status{};
    jack_client_t* client = jack_client_open("mixlo-probe", JackNoStartServer, &status);
    if (!client) return false;
    jack_client_close(client);
    return true;
}

Ref<AudioDevice> AudioSession::chooseDevice() const {
    std::string choice;
    if (const char* env = std::getenv("MIXLO_AUDIO_DEVICE"); env && *env) {
        choice = env;
    } else {
        choice = UserDefaults::standard().stringForKey(kDeviceDefaultsKey);
    }
    if (lower(choice) == "null") return make<NullAudioDevice>(2, ioBufferFrames_);

    std::vector<PortAudioDevice::Info> devices = PortAudioDevice::outputDevices();
    int index = -1;
    if (!choice.empty()) {
        index = findDevice(devices, lower(choice) == "jack" || lower(choice) == "alsa" || lower(choice) == "default"
                                        ? lower(choice)
                                        : choice);
        if (index < 0) log("Warning: audio device \"%@\" not found; choosing one", choice);
    }
    if (index < 0 && jackServerAnswers()) index = findDevice(devices, "jack");
    if (index < 0) index = findDevice(devices, "default");
    if (index >= 0) {
        auto device = make<PortAudioDevice>(index, ioBufferFrames_);
        if (device->isValid()) return device;
    }
    return make<NullAudioDevice>(2, ioBufferFrames_);
}

void AudioSession::setDevice(const Ref<AudioDevice>& device) {
    if (device == device_) return;
    Dictionary info{{"previousDevice", Value(device_ ? device_->name() : std::string())},
                    {"device", Value(device ? device->name() : std::string())}};
    device_ = device;
    NotificationCenter::defaultCenter().postOnMainThread(kRouteChangeNotification, this, std::move(info));
}

std::uint32_t AudioSession::outputChannelCount() const { return device_ ? device_->outputChannelCount() : 2; }

}  // namespace mixlo
