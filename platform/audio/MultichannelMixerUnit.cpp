// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/MultichannelMixerUnit.h"

#include <cmath>
#include <cstring>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

namespace {
float peak(const float* samples, std::uint32_t frames) {
    float p = 0.0f;
    for (std::uint32_t i = 0; i < frames; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}
}  // namespace

MIXLO_DEFINE_CLASS(MultichannelMixerUnit, AudioUnit) {}

MultichannelMixerUnit::MultichannelMixerUnit(std::uint32_t buses) : AudioUnit(kindDescription(), buses, 1) {
    lastVolume_.fill(1.0f);
    declareParameter(kVolume, AudioUnitScope::Output, 0, 1.0f, 0.0f, 1.0f);
    declareBusParameters();
}

void MultichannelMixerUnit::declareBusParameters() {
    clearParameters(AudioUnitScope::Input);
    for (std::uint32_t bus = 0; bus < elementCount(AudioUnitScope::Input); ++bus) {
        declareParameter(kVolume, AudioUnitScope::Input, bus, 1.0f, 0.0f, 1.0f);
        declareParameter(kEnable, AudioUnitScope::Input, bus, 1.0f, 0.0f, 1.0f);
    }
}

void MultichannelMixerUnit::elementCountChanged(AudioUnitScope scope) {
    if (scope == AudioUnitScope::Input) declareBusParameters();
}

bool MultichannelMixerUnit::acceptsFormat(AudioUnitScope scope, std::uint32_t element,
                                          const StreamFormat& format) const {
    return AudioUnit::acceptsFormat(scope, element, format) && format.channels <= 2;
}

float MultichannelMixerUnit::inputLevel(std::uint32_t bus, std::uint32_t channel) const {
    if (bus >= kMaxBuses || channel >= 2) return 0.0f;
    return inputLevels_[bus][channel].load(std::memory_order_relaxed);
}

float MultichannelMixerUnit::outputLevel(std::uint32_t channel) const {
    return channel < 2 ? outputLevels_[channel].load(std::memory_order_relaxed) : 0.0f;
}

AudioStatus MultichannelMixerUnit::setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element,
                                               const void* data, std::uint32_t size) {
    if (id != kAudioUnitPropertyMeteringMode) return AudioUnit::setProperty(id, scope, element, data, size);
    if (size != sizeof(std::uint32_t)) return kAudioUnitErrInvalidPropertyValue;
    setMeteringEnabled(*static_cast<const std::uint32_t*>(data) != 0);
    return kAudioNoErr;
}

AudioStatus MultichannelMixerUnit::getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element,
                                               void* data, std::uint32_t* size) const {
    if (id != kAudioUnitPropertyMeteringMode) return AudioUnit::getProperty(id, scope, element, data, size);
    if (*size < sizeof(std::uint32_t)) return kAudioUnitErrInvalidPropertyValue;
    *static_cast<std::uint32_t*>(data) = meteringEnabled() ? 1 : 0;
    *size = sizeof(std::uint32_t);
    return kAudioNoErr;
}

AudioStatus MultichannelMixerUnit::renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp*, std::uint32_t,
                                                std::uint32_t frames, AudioBufferList* data) {
    const std::uint32_t outChannels = std::min<std::uint32_t>(data->numberBuffers, 2);
    for (std::uint32_t c = 0; c < data->numberBuffers; ++c) std::memset(data->channel(c), 0, frames * sizeof(float));
    const bool metering = meteringEnabled();
    const float invFrames = frames ? 1.0f / static_cast<float>(frames) : 0.0f;
    bool anySound = false;
    const std::uint32_t buses = elementCount(AudioUnitScope::Input);
    for (std::uint32_t bus = 0; bus < buses; ++bus) {
        const float target = parameter(kVolume, AudioUnitScope::Input, bus);
        const float start = lastVolume_[bus];
        lastVolume_[bus] = target;
        const bool enabled = parameter(kEnable, AudioUnitScope::Input, bus) != 0.0f;
        if (!enabled || !inputIsActive(bus) || inputIsSilent(bus)) {
            if (metering) inputLevels_[bus][0] = inputLevels_[bus][1] = 0.0f;
            continue;
        }
        anySound = true;
        const AudioBufferList* in = input(bus);
        const float step = (target - start) * invFrames;
        for (std::uint32_t c = 0; c < outChannels; ++c) {
            // A mono input feeds both output channels.
            const float* src = in->channel(std::min(c, in->numberBuffers - 1));
            float* out = data->channel(c);
            if (start == target) {
                for (std::uint32_t i = 0; i < frames; ++i) out[i] += src[i] * target;
            } else {
                for (std::uint32_t i = 0; i < frames; ++i)
                    out[i] += src[i] * (start + step * static_cast<float>(i + 1));
            }
            if (metering) inputLevels_[bus][c].store(peak(src, frames) * target, std::memory_order_relaxed);
        }
    }
    const float outTarget = parameter(kVolume, AudioUnitScope::Output, 0);
    const float outStart = lastOutputVolume_;
    lastOutputVolume_ = outTarget;
    if (outStart != 1.0f || outTarget != 1.0f) {
        const float step = (outTarget - outStart) * invFrames;
        for (std::uint32_t c = 0; c < outChannels; ++c) {
            float* out = data->channel(c);
            for (std::uint32_t i = 0; i < frames; ++i) out[i] *= outStart + step * static_cast<float>(i + 1);
        }
    }
    for (std::uint32_t c = 0; c < outChannels; ++c) {
        outputLevels_[c].store(metering ? peak(data->channel(c), frames) : 0.0f, std::memory_order_relaxed);
    }
    if (!anySound) *actionFlags |= kRenderActionOutputIsSilence;
    return kAudioNoErr;
}

}  // namespace mixlo
