// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/NullAudioDevice.h"

#include <algorithm>
#include <chrono>
#include <vector>

#include "platform/runtime/Clock.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/ThreadScheduling.h"

namespace mixlo {

NullAudioDevice::NullAudioDevice(std::uint32_t channels, std::uint32_t bufferFrames, bool realTimePace)
    : channels_(std::clamp<std::uint32_t>(channels, 1, AudioBufferList::kMaxBuffers)),
      bufferFrames_(std::clamp<std::uint32_t>(bufferFrames, 1, kMaxFramesPerSlice)),
      realTimePace_(realTimePace) {}

NullAudioDevice::~NullAudioDevice() { stop(); }

bool NullAudioDevice::start(AudioRenderSource* source, Ref<Error>* error) {
    if (isRunning()) return true;
    if (!source) return setError(error, Error::make(kAudioErrorDomain, 1, "No render source"));
    running_.store(true, std::memory_order_release);
    thread_ = std::thread([this, source] { run(source); });
    return true;
}

void NullAudioDevice::stop() {
    running_.store(false, std::memory_order_release);
    if (thread_.joinable()) thread_.join();
}

void NullAudioDevice::run(AudioRenderSource* source) {
    if (realTimePace_ && !ThreadScheduling::setFixedPriority(70)) {
        log("Warning: real-time scheduling refused for the audio thread; running at normal priority");
    }
    std::vector<float> storage(static_cast<std::size_t>(channels_) * bufferFrames_);
    AudioBufferList list;
    list.numberBuffers = channels_;
    for (std::uint32_t c = 0; c < channels_; ++c) {
        list.buffers[c] = {1, bufferFrames_ * 4, storage.data() + static_cast<std::size_t>(c) * bufferFrames_};
    }
    using Clock = std::chrono::steady_clock;
    const auto period =
        std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(bufferFrames_ / kSessionSampleRate));
    const auto origin = Clock::now();
    auto next = origin;
    double sampleTime = 0;
    while (running_.load(std::memory_order_acquire)) {
        AudioTimeStamp timeStamp{sampleTime, hostTimeNanoseconds()};
        source->renderAudio(bufferFrames_, &list, timeStamp);
        sampleTime += bufferFrames_;
        slices_.fetch_add(1, std::memory_order_relaxed);
        if (!realTimePace_) continue;
        next += period;
        auto now = Clock::now();
        if (now > next + period) {
            // Rendering fell behind by more than a slice: count it and start afresh.
            xruns_.fetch_add(1, std::memory_order_relaxed);
            next = now;
        } else {
            std::this_thread::sleep_until(next);
        }
    }
}

}  // namespace mixlo
