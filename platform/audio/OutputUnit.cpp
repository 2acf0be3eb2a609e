// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/OutputUnit.h"

#include <cstring>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(OutputUnit, AudioUnit) {}

OutputUnit::OutputUnit() : AudioUnit(kindDescription(), 1, 1) {
    for (std::uint32_t i = 0; i < AudioBufferList::kMaxBuffers; ++i) map_[i].store(static_cast<std::int32_t>(i));
    declareParameter(kVolume, AudioUnitScope::Global, 0, 1.0f, 0.0f, 1.0f);
}

AudioStatus OutputUnit::setChannelMap(const std::vector<std::int32_t>& map) {
    std::uint32_t outputs = streamFormat(AudioUnitScope::Output, 0).channels;
    std::uint32_t inputs = streamFormat(AudioUnitScope::Input, 0).channels;
    if (map.size() > outputs) return kAudioUnitErrInvalidPropertyValue;
    for (std::int32_t entry : map) {
        if (entry < -1 || entry >= static_cast<std::int32_t>(inputs)) return kAudioUnitErrInvalidPropertyValue;
    }
    for (std::uint32_t i = 0; i < AudioBufferList::kMaxBuffers; ++i) {
        map_[i].store(i < map.size() ? map[i] : -1, std::memory_order_relaxed);
    }
    return kAudioNoErr;
}

std::vector<std::int32_t> OutputUnit::channelMap() const {
    std::vector<std::int32_t> map;
    std::uint32_t outputs = streamFormat(AudioUnitScope::Output, 0).channels;
    for (std::uint32_t i = 0; i < outputs; ++i) map.push_back(map_[i].load(std::memory_order_relaxed));
    return map;
}

AudioStatus OutputUnit::setProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, const void* data,
                                    std::uint32_t size) {
    if (id != kAudioUnitPropertyChannelMap) return AudioUnit::setProperty(id, scope, element, data, size);
    if (size % sizeof(std::int32_t) != 0) return kAudioUnitErrInvalidPropertyValue;
    const auto* entries = static_cast<const std::int32_t*>(data);
    return setChannelMap(std::vector<std::int32_t>(entries, entries + size / sizeof(std::int32_t)));
}

AudioStatus OutputUnit::getProperty(std::uint32_t id, AudioUnitScope scope, std::uint32_t element, void* data,
                                    std::uint32_t* size) const {
    if (id != kAudioUnitPropertyChannelMap) return AudioUnit::getProperty(id, scope, element, data, size);
    std::vector<std::int32_t> map = channelMap();
    std::uint32_t bytes = static_cast<std::uint32_t>(map.size() * sizeof(std::int32_t));
    if (*size < bytes) return kAudioUnitErrInvalidPropertyValue;
    std::memcpy(data, map.data(), bytes);
    *size = bytes;
    return kAudioNoErr;
}

AudioStatus OutputUnit::renderOutput(std::uint32_t* actionFlags, const AudioTimeStamp*, std::uint32_t,
                                     std::uint32_t frames, AudioBufferList* data) {
    const AudioBufferList* in = input(0);
    float volume = parameter(kVolume, AudioUnitScope::Global, 0);
    float start = lastVolume_;
    float step = frames ? (volume - start) / static_cast<float>(frames) : 0.0f;
    lastVolume_ = volume;
    for (std::uint32_t ch = 0; ch < data->numberBuffers; ++ch) {
        float* out = data->channel(ch);
        std::int32_t source = ch < AudioBufferList::kMaxBuffers ? map_[ch].load(std::memory_order_relaxed) : -1;
        if (source < 0 || static_cast<std::uint32_t>(source) >= in->numberBuffers || inputIsSilent(0)) {
            std::memset(out, 0, frames * sizeof(float));
            continue;
        }
        const float* src = in->channel(static_cast<std::uint32_t>(source));
        for (std::uint32_t i = 0; i < frames; ++i) out[i] = src[i] * (start + step * static_cast<float>(i + 1));
    }
    if (inputIsSilent(0)) *actionFlags |= kRenderActionOutputIsSilence;
    return kAudioNoErr;
}

}  // namespace mixlo
