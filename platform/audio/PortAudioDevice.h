// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>
#include <vector>

#include "platform/audio/AudioDevice.h"

struct PaStreamParameters;

namespace mixlo {

// A sound card through PortAudio (its ALSA host API; JACK servers are played
// through JackAudioDevice, and PortAudio's JACK devices are neither listed nor opened).
// The stream is 32-bit float, non-interleaved, at the session rate, with 4
// output channels when the device has them and 2 (or 1) otherwise.
class PortAudioDevice : public AudioDevice {
public:
    struct Info {
        int index;
        std::string name;
        std::string hostApi;  // "ALSA", ...
        int maxOutputChannels;
        bool isHostApiDefault;
    };

    // Every output device PortAudio sees but those of its JACK host API (initialises PortAudio for the call).
    static std::vector<Info> outputDevices();

    // `deviceIndex` as in `outputDevices`.
    explicit PortAudioDevice(int deviceIndex, std::uint32_t bufferFrames = kIOBufferFrames);
    ~PortAudioDevice() override;

    bool start(AudioRenderSource* source, Ref<Error>* error) override;
    void stop() override;
    bool isRunning() const override { return stream_ != nullptr; }
    std::string name() const override { return name_; }
    std::string hostApiName() const { return hostApi_; }
    std::uint32_t outputChannelCount() const override { return channels_; }
    std::uint32_t bufferFrames() const override { return bufferFrames_; }
    std::uint64_t xrunCount() const override { return xruns_.load(std::memory_order_relaxed); }
    bool isValid() const { return valid_; }
    // True when the device would open a stream in the session's format now.
    bool canOpen() const;
    bool isLost() const override;

private:
    PaStreamParameters streamParameters() const;
    static int callback(const void* input, void* output, unsigned long frames, const void* timeInfo,
                        unsigned long statusFlags, void* userData);

    int index_;
    std::string name_;
    std::string hostApi_;
    std::uint32_t channels_ = 2;
    std::uint32_t bufferFrames_;
    double latency_ = 0;
    bool valid_ = false;
    void* stream_ = nullptr;
    AudioRenderSource* source_ = nullptr;
    double sampleTime_ = 0;
    std::atomic<std::uint64_t> xruns_{0};
};

}  // namespace mixlo
