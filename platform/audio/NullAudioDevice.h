// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <thread>

#include "platform/audio/AudioDevice.h"

namespace mixlo {

// A device with no sound card: a thread pulls the source slice by slice at
// real-time pace (or, unpaced, as fast as it can) and discards the audio.
// Used when no device answers, and by headless runs and tests.
class NullAudioDevice : public AudioDevice {
public:
    explicit NullAudioDevice(std::uint32_t channels = 2, std::uint32_t bufferFrames = kIOBufferFrames,
                             bool realTimePace = true);
    ~NullAudioDevice() override;

    bool start(AudioRenderSource* source, Ref<Error>* error) override;
    void stop() override;
    bool isRunning() const override { return running_.load(std::memory_order_acquire); }
    std::string name() const override { return "null"; }
    std::uint32_t outputChannelCount() const override { return channels_; }
    std::uint32_t bufferFrames() const override { return bufferFrames_; }
    std::uint64_t xrunCount() const override { return xruns_.load(std::memory_order_relaxed); }
    std::uint64_t slicesRendered() const { return slices_.load(std::memory_order_relaxed); }

private:
    void run(AudioRenderSource* source);

    std::uint32_t channels_;
    std::uint32_t bufferFrames_;
    bool realTimePace_;
    std::atomic<bool> running_{false};
    std::atomic<std::uint64_t> xruns_{0};
    std::atomic<std::uint64_t> slices_{0};
    std::thread thread_;
};

}  // namespace mixlo
