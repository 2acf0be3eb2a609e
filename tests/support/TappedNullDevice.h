// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The null device with a tap after the render: the graph runs at real-time
// pace on the device's own thread, and the main thread reads back what each
// slice played (one channel, the last second or so) and how many slices were
// silent on every channel.

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "platform/audio/AudioDevice.h"
#include "platform/audio/NullAudioDevice.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo::test {

class TappedNullDevice : public AudioDevice, private AudioRenderSource {
public:
    static constexpr std::uint32_t kSliceFrames = kIOBufferFrames;
    static constexpr std::uint64_t kRingSlices = 512;
    // The wall time one slice stands for.
    static std::chrono::steady_clock::duration slicePeriod() {
        return std::chrono::duration_cast<std::chrono::steady_clock::duration>(
            std::chrono::duration<double>(static_cast<double>(kSliceFrames) / kSessionSampleRate));
    }

    // Keeps output channel `kept` of `channels`.
    TappedNullDevice(std::uint32_t channels, std::uint32_t kept)
        : inner_(make<NullAudioDevice>(channels, kSliceFrames, true)),
          kept_(kept),
          ring_(kRingSlices * kSliceFrames, 0.0f) {}
    ~TappedNullDevice() override { stop(); }

    bool start(AudioRenderSource* source, Ref<Error>* error) override {
        source_ = source;
        return inner_->start(this, error);
    }
    void stop() override { inner_->stop(); }
    bool isRunning() const override { return inner_->isRunning(); }
    std::string name() const override { return "null, tapped"; }
    std::uint32_t outputChannelCount() const override { return inner_->outputChannelCount(); }
    std::uint32_t bufferFrames() const override { return kSliceFrames; }
    std::uint64_t xrunCount() const override { return inner_->xrunCount(); }

    // Slices rendered so far; slice n holds output frames [n, n + 1) x kSliceFrames.
    std::uint64_t slicesRendered() const { return rendered_.load(std::memory_order_acquire); }
    std::uint64_t silentSlices() const { return silent_.load(std::memory_order_relaxed); }

    // The kept channel of slices [first, last) into `out`; false when some of
    // them are not rendered yet or were overwritten meanwhile. Main thread.
    bool copy(std::uint64_t first, std::uint64_t last, std::vector<float>& out) const {
        if (first >= last || last > slicesRendered() || last - first > kRingSlices) return false;
        out.clear();
        for (std::uint64_t s = first; s < last; ++s) {
            const float* slot = ring_.data() + (s % kRingSlices) * kSliceFrames;
            out.insert(out.end(), slot, slot + kSliceFrames);
        }
        // The render side may have lapped the oldest slot while it was read.
        return slicesRendered() - first <= kRingSlices;
    }

private:
    void renderAudio(std::uint32_t frames, AudioBufferList* output, const AudioTimeStamp& timeStamp) override {
        source_->renderAudio(frames, output, timeStamp);
        const std::uint64_t n = rendered_.load(std::memory_order_relaxed);
        const float* kept = output->channel(kept_);
        std::copy(kept, kept + std::min(frames, kSliceFrames), ring_.data() + (n % kRingSlices) * kSliceFrames);
        bool silent = true;
        for (std::uint32_t c = 0; c < output->numberBuffers && silent; ++c) {
            const float* channel = output->channel(c);
            silent = std::all_of(channel, channel + frames, [](float v) { return v == 0.0f; });
        }
        if (silent) silent_.fetch_add(1, std::memory_order_relaxed);
        rendered_.store(n + 1, std::memory_order_release);
    }

    Ref<NullAudioDevice> inner_;
    AudioRenderSource* source_ = nullptr;
    std::uint32_t kept_;
    std::vector<float> ring_;
    std::atomic<std::uint64_t> rendered_{0};
    std::atomic<std::uint64_t> silent_{0};
};

// Runs the main loop's posted blocks and timers until `until`.
inline void pumpUntil(std::chrono::steady_clock::time_point until) {
    using Clock = std::chrono::steady_clock;
    for (;;) {
        RunLoop::main().runOnce();
        const auto now = Clock::now();
        if (now >= until) return;
        std::this_thread::sleep_for(std::min<Clock::duration>(until - now, std::chrono::microseconds(250)));
    }
}

// Runs the main loop until the device has rendered `slices`; false after `seconds`.
inline bool pumpUntilRendered(const TappedNullDevice& device, std::uint64_t slices, double seconds = 1.0) {
    using Clock = std::chrono::steady_clock;
    const auto deadline =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    while (device.slicesRendered() < slices) {
        if (Clock::now() > deadline) return false;
        pumpUntil(Clock::now() + std::chrono::microseconds(250));
    }
    return true;
}

}  // namespace mixlo::test
