// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/units/MatrixMixerUnit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MatrixMixerUnit, AudioUnit) {}

MatrixMixerUnit::MatrixMixerUnit(std::uint32_t inputBuses, std::uint32_t outputChannels)
    : AudioUnit(kindDescription(), inputBuses, 1) {
    for (std::uint32_t b = 0; b < inputBuses; ++b)
        setStreamFormat(AudioUnitScope::Input, b, StreamFormat::renderChain());
    StreamFormat output = StreamFormat::renderChain();
    output.channels = outputChannels;
    setStreamFormat(AudioUnitScope::Output, 0, output);
    declareParameter(kVolume, AudioUnitScope::Output, 0, 1.0f, 0.0f, 1.0f);
}

MatrixMixerUnit::~MatrixMixerUnit() = default;

bool MatrixMixerUnit::acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const {
    if (scope == AudioUnitScope::Input && format.channels != 2) return false;
    if (scope == AudioUnitScope::Output && format.channels > kMaxOutputChannels) return false;
    return AudioUnit::acceptsFormat(scope, element, format);
}

std::uint32_t MatrixMixerUnit::inputChannelCount() const {
    return std::min(2 * elementCount(AudioUnitScope::Input), kMaxInputChannels);
}

std::uint32_t MatrixMixerUnit::outputChannelCount() const {
    return std::min(streamFormat(AudioUnitScope::Output, 0).channels, kMaxOutputChannels);
}

void MatrixMixerUnit::fitLevels() const {
    const std::size_t cells = std::size_t(inputChannelCount() + 1) * (outputChannelCount() + 1);
    if (levels_.size() != cells) levels_.assign(cells, 0.0f);
}

AudioStatus MatrixMixerUnit::didInitialize() {
    std::lock_guard lock(controlMutex_);
    fitLevels();
    for (auto& slot : slots_) slot = levels_;
    back_ = 0;
    middle_.store(1, std::memory_order_relaxed);
    front_ = 2;
    renderInputs_ = inputChannelCount();
    renderOutputs_ = outputChannelCount();
    for (auto& row : lastGain_) row.fill(0.0f);
    return kAudioNoErr;
}

void MatrixMixerUnit::publishLevels() {
    auto& back = slots_[back_];
    // The slots were sized at initialisation; a matrix of other dimensions
    // reaches the render thread when the unit is initialised again.
    if (back.size() != levels_.size()) return;
    std::copy(levels_.begin(), levels_.end(), back.begin());
    back_ = middle_.exchange(back_ | kDirty, std::memory_order_acq_rel) & ~kDirty;
}

AudioStatus MatrixMixerUnit::setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element,
                                         const void* data, std::uint32_t size) {
    switch (id) {
    case kAudioUnitPropertyMatrixLevels: {
        if (scope != AudioUnitScope::Global) return kAudioUnitErrInvalidScope;
        if (element != 0) return kAudioUnitErrInvalidElement;
        std::lock_guard lock(controlMutex_);
        fitLevels();
        if (!data || size != levels_.size() * sizeof(float)) return kAudioUnitErrInvalidPropertyValue;
        std::memcpy(levels_.data(), data, size);
        if (isInitialized()) publishLevels();
        return kAudioNoErr;
    }
    case kAudioUnitPropertyMatrixDimensions:
        return kAudioUnitErrInvalidPropertyValue;  // follows from the bus formats
    case kAudioUnitPropertyMeteringMode: {
        if (!data || size != sizeof(std::uint32_t)) return kAudioUnitErrInvalidPropertyValue;
        std::uint32_t on;
        std::memcpy(&on, data, sizeof on);
        setMeteringEnabled(on != 0);
        return kAudioNoErr;
    }
    default:
        return AudioUnit::setProperty(id, scope, element, data, size);
    }
}

AudioStatus MatrixMixerUnit::getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                                         std::uint32_t* size) const {
    auto answer = [&](const void* value, std::uint32_t bytes) -> AudioStatus {
        if (!data || !size || *size < bytes) return kAudioUnitErrInvalidPropertyValue;
        std::memcpy(data, value, bytes);
        *size = bytes;
        return kAudioNoErr;
    };
    switch (id) {
    case kAudioUnitPropertyMatrixLevels: {
        if (scope != AudioUnitScope::Global) return kAudioUnitErrInvalidScope;
        if (element != 0) return kAudioUnitErrInvalidElement;
        std::lock_guard lock(controlMutex_);
        fitLevels();
        return answer(levels_.data(), static_cast<std::uint32_t>(levels_.size() * sizeof(float)));
    }
    case kAudioUnitPropertyMatrixDimensions: {
        if (scope != AudioUnitScope::Global) return kAudioUnitErrInvalidScope;
        if (element != 0) return kAudioUnitErrInvalidElement;
        const std::uint32_t dimensions[2] = {inputChannelCount(), outputChannelCount()};
        return answer(dimensions, sizeof dimensions);
    }
    case kAudioUnitPropertyMeteringMode: {
        const std::uint32_t on = meteringEnabled() ? 1 : 0;
        return answer(&on, sizeof on);
    }
    default:
        return AudioUnit::getProperty(id, scope, element, data, size);
    }
}

float MatrixMixerUnit::inputLevel(std::uint32_t bus, std::uint32_t channel) const {
    const std::uint32_t i = 2 * bus + channel;
    if (!meteringEnabled() || channel >= 2 || i >= kMaxInputChannels) return 0.0f;
    return inputLevels_[i].load(std::memory_order_relaxed);
}

float MatrixMixerUnit::outputLevel(std::uint32_t channel) const {
    if (!meteringEnabled() || channel >= kMaxOutputChannels) return 0.0f;
    return outputLevels_[channel].load(std::memory_order_relaxed);
}

namespace {

float peakOf(const float* x, std::uint32_t frames) {
    float peak = 0.0f;
    for (std::uint32_t n = 0; n < frames; ++n) peak = std::max(peak, std::fabs(x[n]));
    return peak;
}

// y += gain * x, the gain moving linearly from `from` to `to` over the slice.
void accumulate(float* y, const float* x, std::uint32_t frames, float from, float to) {
    if (from == to) {
        for (std::uint32_t n = 0; n < frames; ++n) y[n] += to * x[n];
        return;
    }
    const float step = (to - from) / float(frames);
    for (std::uint32_t n = 0; n < frames; ++n) y[n] += (from + step * float(n + 1)) * x[n];
}

}  // namespace

AudioStatus MatrixMixerUnit::renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp*, std::uint32_t,
                                          std::uint32_t frames, AudioBufferList* data) {
    if (middle_.load(std::memory_order_acquire) & kDirty) {
        front_ = middle_.exchange(front_, std::memory_order_acq_rel) & ~kDirty;
    }
    const float* levels = slots_[front_].data();
    const std::uint32_t stride = renderOutputs_ + 1;
    const std::uint32_t outputs = std::min(renderOutputs_, data->numberBuffers);
    const float* outputRow = levels + std::size_t(renderInputs_) * stride;
    const float overall = outputRow[renderOutputs_] * parameter(kVolume, AudioUnitScope::Output, 0);
    const bool metering = meteringEnabled();

    for (std::uint32_t o = 0; o < data->numberBuffers; ++o) std::fill_n(data->channel(o), frames, 0.0f);

    bool audible = false;
    for (std::uint32_t i = 0; i < renderInputs_; ++i) {
        const std::uint32_t bus = i / 2;
        const float* row = levels + std::size_t(i) * stride;
        const float inputVolume = row[renderOutputs_];
        const bool silent = !inputIsActive(bus) || inputIsSilent(bus);
        const float* x = input(bus)->channel(i % 2);
        if (metering)
            inputLevels_[i].store(silent ? 0.0f : peakOf(x, frames) * std::fabs(inputVolume),
                                  std::memory_order_relaxed);
        for (std::uint32_t o = 0; o < outputs; ++o) {
            const float gain = row[o] * inputVolume * outputRow[o] * overall;
            const float from = std::exchange(lastGain_[i][o], gain);
            if (silent || (gain == 0.0f && from == 0.0f)) continue;
            accumulate(data->channel(o), x, frames, from, gain);
            audible = true;
        }
    }
    if (metering) {
        for (std::uint32_t o = 0; o < outputs; ++o) {
            outputLevels_[o].store(peakOf(data->channel(o), frames), std::memory_order_relaxed);
        }
    }
    if (!audible && actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
    return kAudioNoErr;
}

}  // namespace mixlo
