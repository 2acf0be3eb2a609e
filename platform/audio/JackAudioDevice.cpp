// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/JackAudioDevice.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/audio/AudioLibraryMessages.h"
#include "platform/audio/JackFrameClock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/MemoryLock.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
// The server's physical playback ports, in order; the caller frees the list with jack_free.
const char** playbackPorts(jack_client_t* client) {
    return jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
}

// "playback_2" before "playback_10": by the name without its trailing digits, then by their number.
bool channelBefore(const std::string& a, const std::string& b) {
    auto split = [](const std::string& name) {
        std::size_t digits = name.size();
        while (digits > 0 && name[digits - 1] >= '0' && name[digits - 1] <= '9') --digits;
        // Without leading zeros, a longer number is a larger one.
        std::size_t start = digits;
        while (start + 1 < name.size() && name[start] == '0') ++start;
        const std::string number = name.substr(start);
        return std::tuple(name.substr(0, digits), number.size(), number, name);
    };
    return split(a) < split(b);
}

// The route: the physical playback ports grouped by the client owning them,
// "system" first, then by name; a client's own in the order of their numbers.
std::vector<AudioOutputPort> routePorts(jack_client_t* client) {
    const char** ports = playbackPorts(client);
    const std::string self = jack_get_client_name(client);
    std::vector<AudioOutputPort> route;
    for (std::size_t i = 0; ports && ports[i]; ++i) {
        const std::string channel = ports[i];
        const std::size_t colon = channel.find(':');
        if (colon == std::string::npos || colon == 0) continue;
        const std::string owner = channel.substr(0, colon);
        if (owner == self) continue;
        auto port = std::find_if(route.begin(), route.end(), [&](const AudioOutputPort& p) { return p.uid == owner; });
        if (port == route.end()) port = route.insert(route.end(), AudioOutputPort{owner, owner, {}});
        port->channels.push_back(channel);
    }
    jack_free(ports);
    for (AudioOutputPort& port : route) std::sort(port.channels.begin(), port.channels.end(), channelBefore);
    std::sort(route.begin(), route.end(), [](const AudioOutputPort& a, const AudioOutputPort& b) {
        return std::pair(a.uid != "system", a.uid) < std::pair(b.uid != "system", b.uid);
    });
    return route;
}

std::vector<std::string> routeChannels(jack_client_t* client) {
    std::vector<std::string> channels;
    for (AudioOutputPort& port : routePorts(client))
        for (std::string& channel : port.channels) channels.push_back(std::move(channel));
    return channels;
}

struct JackClients {
    // Every open and close of a client goes through this lock (never taken by the process thread).
    std::mutex mutex;
    std::vector<JackAudioDevice*> devices;
    std::vector<JackAudioDevice::ClientHolder*> holders;
};

std::mutex& clientsMutex() { return SharedInstance<JackClients>::get().mutex; }

std::vector<JackAudioDevice*>& openDevices() { return SharedInstance<JackClients>::get().devices; }

std::vector<JackAudioDevice::ClientHolder*>& clientHolders() { return SharedInstance<JackClients>::get().holders; }
}  // namespace

void JackAudioDevice::addClientHolder(ClientHolder* holder) {
    std::lock_guard lock(clientsMutex());
    clientHolders().push_back(holder);
}

void JackAudioDevice::removeClientHolder(ClientHolder* holder) {
    std::lock_guard lock(clientsMutex());
    std::erase(clientHolders(), holder);
}

void JackAudioDevice::closeLostClients() {
    std::lock_guard lock(clientsMutex());
    closeLostClientsLocked();
}

void JackAudioDevice::closeLostClientsLocked() {
    std::vector<JackAudioDevice*> lost;
    for (JackAudioDevice* device : openDevices())
        if (device->lost_.load(std::memory_order_acquire)) lost.push_back(device);
    // The loss was told of when it happened; the library's complaints while it closes are no news.
    AudioLibraryMessages::Probe quiet;
    for (JackAudioDevice* device : lost) device->closeClientLocked();
    for (ClientHolder* holder : clientHolders()) holder->closeClientsIfLost();
}

void JackAudioDevice::closeClientLocked() {
    jack_client_t* client = client_.load();
    if (!client) return;
    // Closing deactivates: no process call runs once it returns. A client
    // whose server died closes promptly too (tens of milliseconds when tried
    // against jackd stopped by SIGTERM or SIGKILL), so this needs no thread of its own.
    jack_client_close(client);
    client_.store(nullptr);
    std::erase(openDevices(), this);
}

std::optional<JackAudioDevice::ServerInfo> JackAudioDevice::probe() {
    AudioLibraryMessages::Probe quiet;  // no server is no error
    std::lock_guard lock(clientsMutex());
    closeLostClientsLocked();
    // The library's messages reach the log through its error and information
    // functions, with nothing on stderr, so the probe leaves the process's
    // stderr alone: it runs on a worker thread while others may write there.
    jack_client_t* client = jack_client_open("mixlo-probe", JackNoStartServer, nullptr);
    if (!client) return std::nullopt;
    ServerInfo info{static_cast<double>(jack_get_sample_rate(client)), jack_get_buffer_size(client),
                    static_cast<std::uint32_t>(routeChannels(client).size())};
    jack_client_close(client);
    return info;
}

std::string JackAudioDevice::serverName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

std::uint32_t JackAudioDevice::channelsForPlaybackPorts(std::uint32_t playbackPorts) {
    return playbackPorts >= kOutputChannels ? kOutputChannels : playbackPorts > 0 ? playbackPorts : 2;
}

JackAudioDevice::JackAudioDevice(const ServerInfo& info)
    : channels_(channelsForPlaybackPorts(info.playbackPorts)), bufferFrames_(info.bufferFrames) {}

JackAudioDevice::~JackAudioDevice() { stop(); }

Ref<Error> JackAudioDevice::fail(jack_client_t* client, std::int64_t code, const std::string& message, int status) {
    if (client) jack_client_close(client);
    return Error::make(kAudioErrorDomain, code, message, status);
}

bool JackAudioDevice::start(AudioRenderSource* source, Ref<Error>* error) {
    if (isRunning()) return true;
    if (!source) return setError(error, Error::make(kAudioErrorDomain, 1, "No render source"));
    AudioLibraryMessages::install();
    std::lock_guard lock(clientsMutex());
    closeLostClientsLocked();
    jack_status_t status{};
    jack_client_t* client = jack_client_open(kClientName, JackNoStartServer, &status);
    if (!client) {
        return setError(error, fail(nullptr, kNoServer, "No JACK server \"" + serverName() + "\" answers", status));
    }
    if (const double rate = jack_get_sample_rate(client); rate != kSessionSampleRate) {
        return setError(error, fail(client, kWrongSampleRate,
                                    format("The JACK server runs at %d Hz; the engine needs %d Hz",
                                           static_cast<int>(rate), static_cast<int>(kSessionSampleRate))));
    }
    ports_ = {};
    for (std::uint32_t c = 0; c < channels_; ++c) {
        ports_[c] =
            jack_port_register(client, format("out_%u", c + 1).c_str(), JACK_DEFAULT_AUDIO_TYPE, JackPortIsOutput, 0);
        if (!ports_[c])
            return setError(error,
                            fail(client, kCannotRegisterPort, format("Cannot register JACK port out_%u", c + 1)));
    }
    // Everything the process thread reads is in place before the client is
    // activated, the client library's pages included.
    MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&jack_port_get_buffer));
    client_.store(client);
    source_ = source;
    sampleTime_ = 0;
    clock_ = JackHostTime::measure();
    JackFrameClock::shared().reset();
    lost_.store(false, std::memory_order_release);
    jack_set_process_callback(client, &JackAudioDevice::process, this);
    jack_set_xrun_callback(client, &JackAudioDevice::xrun, this);
    jack_on_info_shutdown(
        client, [](jack_status_t code, const char* reason, void* self) { shutdown(code, reason, self); }, this);
    if (const int result = jack_activate(client); result != 0) {
        client_.store(nullptr);
        return setError(error, fail(client, kCannotActivate, "Cannot activate the JACK client", result));
    }
    bufferFrames_ = jack_get_buffer_size(client);
    // A graph stopped and started again (an analysis run does so) keeps the
    // user's routing; a channel gone meanwhile is the route watch's to settle.
    const std::vector<std::string> route = routing_ ? *routing_ : routeChannels(client);
    for (std::uint32_t c = 0; c < channels_ && c < route.size(); ++c) {
        if (route[c].empty()) continue;
        if (jack_connect(client, jack_port_name(ports_[c]), route[c].c_str()) != 0) {
            log("Warning: cannot connect %@ to %@", jack_port_name(ports_[c]), route[c]);
        }
    }
    openDevices().push_back(this);
    running_.store(true, std::memory_order_release);
    return true;
}

void JackAudioDevice::stop() {
    if (!isRunning()) return;
    std::lock_guard lock(clientsMutex());
    closeClientLocked();
    JackFrameClock::shared().reset();
    ports_ = {};
    lost_.store(false, std::memory_order_release);
    running_.store(false, std::memory_order_release);
}

std::vector<AudioOutputPort> JackAudioDevice::outputPorts() const {
    std::lock_guard lock(clientsMutex());
    jack_client_t* client = client_.load();
    if (!client || isLost()) return {};
    return routePorts(client);
}

bool JackAudioDevice::routeOutputs(const std::vector<std::string>& destinations, Ref<Error>* error) {
    std::lock_guard lock(clientsMutex());
    jack_client_t* client = client_.load();
    if (!client || isLost())
        return setError(error, Error::make(kAudioErrorDomain, kNotRunning, "The JACK client is not running"));
    routing_ = destinations;
    for (std::uint32_t c = 0; c < channels_; ++c) jack_port_disconnect(client, ports_[c]);
    for (std::uint32_t c = 0; c < channels_ && c < destinations.size(); ++c) {
        if (destinations[c].empty()) continue;
        const char* output = jack_port_name(ports_[c]);
        if (const int result = jack_connect(client, output, destinations[c].c_str()); result != 0) {
            return setError(error, Error::make(kAudioErrorDomain, kCannotConnect,
                                               format("Cannot connect %@ to %@", output, destinations[c]), result));
        }
    }
    return true;
}

int JackAudioDevice::process(std::uint32_t frames, void* userData) {
    auto* self = static_cast<JackAudioDevice*>(userData);
    AudioBufferList list;
    list.numberBuffers = self->channels_;
    float* channels[AudioBufferList::kMaxBuffers];
    for (std::uint32_t c = 0; c < self->channels_; ++c) {
        channels[c] = static_cast<float*>(jack_port_get_buffer(self->ports_[c], frames));
    }
    // Each slice carries the host time of its first frame on the frame
    // clock's line, and the host time a frame takes on it: a server whose
    // frames drift from the host clock is followed by whoever extrapolates
    // from these stamps, and timed MIDI placed from them comes back to the
    // same frames.
    jack_client_t* client = self->client_.load(std::memory_order_relaxed);
    const jack_nframes_t cycleFrame = jack_last_frame_time(client);
    const JackFrameClock::Line line = JackFrameClock::shared().update(
        cycleFrame, self->clock_.hostTime(jack_frames_to_time(client, cycleFrame)), kSessionSampleRate);
    AudioTimeStamp timeStamp;
    timeStamp.rateScalar = line.nsPerFrame * kSessionSampleRate / 1e9;
    // A server's period may be longer than a slice: render in slices.
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t slice = std::min(frames - done, kMaxFramesPerSlice);
        for (std::uint32_t c = 0; c < self->channels_; ++c) list.buffers[c] = {1, slice * 4, channels[c] + done};
        timeStamp.sampleTime = self->sampleTime_;
        timeStamp.hostTime = line.hostTimeOf(cycleFrame + done);
        self->source_->renderAudio(slice, &list, timeStamp);
        self->sampleTime_ += slice;
        done += slice;
    }
    return 0;
}

void JackAudioDevice::shutdown(int, const char*, void* self) {
    static_cast<JackAudioDevice*>(self)->lost_.store(true, std::memory_order_release);
}

int JackAudioDevice::xrun(void* self) {
    static_cast<JackAudioDevice*>(self)->xruns_.fetch_add(1, std::memory_order_relaxed);
    return 0;
}

}  // namespace mixlo
