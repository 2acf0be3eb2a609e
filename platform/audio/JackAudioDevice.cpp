// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/JackAudioDevice.h"

#include <jack/jack.h>

#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "platform/audio/AudioLibraryMessages.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
// The server's physical playback ports, in order; the caller frees the list with jack_free.
const char** playbackPorts(jack_client_t* client) {
    return jack_get_ports(client, nullptr, JACK_DEFAULT_AUDIO_TYPE, JackPortIsPhysical | JackPortIsInput);
}

std::uint32_t count(const char** ports) {
    std::uint32_t n = 0;
    while (ports && ports[n]) ++n;
    return n;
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
    std::optional<ServerInfo> info;
    AudioLibraryMessages::runQuietly([&] {
        jack_client_t* client = jack_client_open("mixlo-probe", JackNoStartServer, nullptr);
        if (!client) return;
        const char** ports = playbackPorts(client);
        info =
            ServerInfo{static_cast<double>(jack_get_sample_rate(client)), jack_get_buffer_size(client), count(ports)};
        jack_free(ports);
        jack_client_close(client);
    });
    return info;
}

std::string JackAudioDevice::serverName() {
    const char* name = std::getenv("JACK_DEFAULT_SERVER");
    return name && *name ? name : "default";
}

JackAudioDevice::JackAudioDevice(const ServerInfo& info)
    : channels_(info.playbackPorts >= kOutputChannels ? kOutputChannels
                : info.playbackPorts > 0              ? info.playbackPorts
                                                      : 2),
      bufferFrames_(info.bufferFrames) {}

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
    // Everything the process thread reads is in place before the client is activated.
    client_.store(client);
    source_ = source;
    sampleTime_ = 0;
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
    const char** playback = playbackPorts(client);
    for (std::uint32_t c = 0; c < channels_ && c < count(playback); ++c) {
        if (jack_connect(client, jack_port_name(ports_[c]), playback[c]) != 0) {
            log("Warning: cannot connect %@ to %@", jack_port_name(ports_[c]), playback[c]);
        }
    }
    jack_free(playback);
    openDevices().push_back(this);
    running_.store(true, std::memory_order_release);
    return true;
}

void JackAudioDevice::stop() {
    if (!isRunning()) return;
    std::lock_guard lock(clientsMutex());
    closeClientLocked();
    ports_ = {};
    lost_.store(false, std::memory_order_release);
    running_.store(false, std::memory_order_release);
}

int JackAudioDevice::process(std::uint32_t frames, void* userData) {
    auto* self = static_cast<JackAudioDevice*>(userData);
    AudioBufferList list;
    list.numberBuffers = self->channels_;
    float* channels[AudioBufferList::kMaxBuffers];
    for (std::uint32_t c = 0; c < self->channels_; ++c) {
        channels[c] = static_cast<float*>(jack_port_get_buffer(self->ports_[c], frames));
    }
    jack_nframes_t cycleFrames = 0;
    jack_time_t cycleStart = 0, nextCycle = 0;
    float period = 0;
    const bool timed = jack_get_cycle_times(self->client_.load(std::memory_order_relaxed), &cycleFrames, &cycleStart,
                                            &nextCycle, &period) == 0;
    AudioTimeStamp timeStamp{self->sampleTime_, timed ? static_cast<std::uint64_t>(cycleStart) * 1000 : 0};
    // A server's period may be longer than a slice: render in slices.
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t slice = std::min(frames - done, kMaxFramesPerSlice);
        for (std::uint32_t c = 0; c < self->channels_; ++c) list.buffers[c] = {1, slice * 4, channels[c] + done};
        timeStamp.sampleTime = self->sampleTime_;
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
