// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/PortAudioDevice.h"

#include <portaudio.h>

#include <algorithm>

#include "platform/audio/AudioLibraryMessages.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/MemoryLock.h"

namespace mixlo {

namespace {
// PortAudio prints its diagnostics (and the ALSA library's) to stderr, and its
// JACK host API probes for a server on every initialisation: both go to the log.
// That host API is never played through: JACK has a device of its own.
template <class Call>
auto quietly(Call call) {
    decltype(call()) result{};
    AudioLibraryMessages::runQuietly([&] { result = call(); });
    return result;
}

PaError initialize() {
    AudioLibraryMessages::Probe probe;
    return quietly([] { return Pa_Initialize(); });
}

void terminate() {
    quietly([] { return Pa_Terminate(); });
}

// PortAudio counts its own initialisations; each device holds one.
struct PortAudioLibrary {
    PaError status = initialize();
    ~PortAudioLibrary() {
        if (status == paNoError) terminate();
    }
};

Ref<Error> portAudioError(const std::string& what, PaError status) {
    return Error::make(kAudioErrorDomain, status, what + ": " + Pa_GetErrorText(status), status);
}
}  // namespace

std::vector<PortAudioDevice::Info> PortAudioDevice::outputDevices() {
    PortAudioLibrary library;
    std::vector<Info> devices;
    if (library.status != paNoError) return devices;
    for (int i = 0; i < Pa_GetDeviceCount(); ++i) {
        const PaDeviceInfo* info = Pa_GetDeviceInfo(i);
        if (!info || info->maxOutputChannels <= 0) continue;
        const PaHostApiInfo* host = Pa_GetHostApiInfo(info->hostApi);
        if (host && host->type == paJACK) continue;
        devices.push_back({i, info->name ? info->name : "", host && host->name ? host->name : "",
                           info->maxOutputChannels, host && host->defaultOutputDevice == i});
    }
    return devices;
}

PortAudioDevice::PortAudioDevice(int deviceIndex, std::uint32_t bufferFrames)
    : index_(deviceIndex), bufferFrames_(std::clamp<std::uint32_t>(bufferFrames, 16, kMaxFramesPerSlice)) {
    if (initialize() != paNoError) return;
    const PaDeviceInfo* info = deviceIndex >= 0 && deviceIndex < Pa_GetDeviceCount() ? Pa_GetDeviceInfo(deviceIndex)
                                                                                     : nullptr;
    const PaHostApiInfo* host = info ? Pa_GetHostApiInfo(info->hostApi) : nullptr;
    if (!info || info->maxOutputChannels <= 0 || (host && host->type == paJACK)) {
        terminate();
        return;
    }
    name_ = info->name ? info->name : "";
    hostApi_ = host && host->name ? host->name : "";
    channels_ = info->maxOutputChannels >= static_cast<int>(kOutputChannels)
                    ? kOutputChannels
                    : static_cast<std::uint32_t>(info->maxOutputChannels);
    latency_ = info->defaultLowOutputLatency;
    valid_ = true;
}

PortAudioDevice::~PortAudioDevice() {
    stop();
    if (valid_) terminate();
}

PaStreamParameters PortAudioDevice::streamParameters() const {
    PaStreamParameters output{};
    output.device = index_;
    output.channelCount = static_cast<int>(channels_);
    output.sampleFormat = paFloat32 | paNonInterleaved;
    output.suggestedLatency = latency_;
    return output;
}

bool PortAudioDevice::canOpen() const {
    if (!valid_) return false;
    const PaStreamParameters output = streamParameters();
    return quietly([&] { return Pa_IsFormatSupported(nullptr, &output, kSessionSampleRate); }) == paFormatIsSupported;
}

bool PortAudioDevice::isLost() const {
    // A stream stops by itself only when its card went away.
    return stream_ && Pa_IsStreamActive(static_cast<PaStream*>(stream_)) != 1;
}

bool PortAudioDevice::start(AudioRenderSource* source, Ref<Error>* error) {
    if (isRunning()) return true;
    if (!valid_)
        return setError(error,
                        Error::make(kAudioErrorDomain, paInvalidDevice, "No such audio device", paInvalidDevice));
    const PaStreamParameters output = streamParameters();
    source_ = source;
    sampleTime_ = 0;
    // The stream's thread runs the audio library's code every cycle.
    MemoryLock::lockLibraryContaining(reinterpret_cast<const void*>(&Pa_StartStream));
    PaStream* stream = nullptr;
    PaError status = quietly([&] {
        return Pa_OpenStream(&stream, nullptr, &output, kSessionSampleRate, bufferFrames_, paClipOff,
                             reinterpret_cast<PaStreamCallback*>(&PortAudioDevice::callback), this);
    });
    if (status != paNoError) return setError(error, portAudioError("Cannot open " + name_, status));
    status = quietly([&] { return Pa_StartStream(stream); });
    if (status != paNoError) {
        quietly([&] { return Pa_CloseStream(stream); });
        return setError(error, portAudioError("Cannot start " + name_, status));
    }
    stream_ = stream;
    return true;
}

void PortAudioDevice::stop() {
    if (!stream_) return;
    auto* stream = static_cast<PaStream*>(stream_);
    quietly([&] { return Pa_StopStream(stream); });
    quietly([&] { return Pa_CloseStream(stream); });
    stream_ = nullptr;
}

int PortAudioDevice::callback(const void*, void* output, unsigned long frames, const void*, unsigned long statusFlags,
                              void* userData) {
    auto* self = static_cast<PortAudioDevice*>(userData);
    if (statusFlags & (paOutputUnderflow | paOutputOverflow)) self->xruns_.fetch_add(1, std::memory_order_relaxed);
    auto** channels = static_cast<float**>(output);
    AudioBufferList list;
    list.numberBuffers = self->channels_;
    const auto n = static_cast<std::uint32_t>(frames);
    for (std::uint32_t c = 0; c < self->channels_; ++c) list.buffers[c] = {1, n * 4, channels[c]};
    // PortAudio's own times need not be on the host clock: each slice is
    // stamped from the host clock at the callback (output latency is not
    // added, as on the other devices).
    const std::uint64_t callbackTime = hostTimeNanoseconds();
    AudioTimeStamp timeStamp;
    // PortAudio may hand over more frames than a slice holds: render in slices.
    for (std::uint32_t done = 0; done < n;) {
        std::uint32_t slice = std::min(n - done, kMaxFramesPerSlice);
        AudioBufferList part = list;
        for (std::uint32_t c = 0; c < self->channels_; ++c) {
            part.buffers[c] = {1, slice * 4, channels[c] + done};
        }
        timeStamp.sampleTime = self->sampleTime_;
        timeStamp.hostTime = callbackTime + static_cast<std::uint64_t>(done * 1e9 / kSessionSampleRate);
        self->source_->renderAudio(slice, &part, timeStamp);
        self->sampleTime_ += slice;
        done += slice;
    }
    return paContinue;
}

}  // namespace mixlo
