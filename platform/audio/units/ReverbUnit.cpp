// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/units/ReverbUnit.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(ReverbUnit, AudioUnit) {}

ReverbUnit::ReverbUnit() : AudioUnit(kindDescription(), 1, 1) {}

bool ReverbUnit::acceptsFormat(AudioUnitScope scope, std::uint32_t element, const StreamFormat& format) const {
    return AudioUnit::acceptsFormat(scope, element, format) && format.channels == 2;
}

AudioStatus ReverbUnit::didInitialize() {
    reverb_.emplace(streamFormat(AudioUnitScope::Output, 0).sampleRate);
    return kAudioNoErr;
}

void ReverbUnit::reset() {
    if (reverb_) reverb_->reset();
}

AudioStatus ReverbUnit::renderOutput(std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t frames,
                                     AudioBufferList* data) {
    if (data->numberBuffers < 2) return kAudioUnitErrFormatNotSupported;
    const AudioBufferList* in = input(0);
    float* channels[2] = {data->channel(0), data->channel(1)};
    for (std::uint32_t c = 0; c < 2; ++c) std::copy_n(in->channel(c), frames, channels[c]);
    reverb_->process(channels, 2, frames);
    return kAudioNoErr;
}

}  // namespace mixlo
