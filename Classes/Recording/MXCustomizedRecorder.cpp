// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/MXCustomizedRecorder.h"

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXCustomizedRecorder, MXRecorder) {}

namespace {
void scale(AudioBufferList* data, std::uint32_t frames, float factor) {
    for (std::uint32_t c = 0; c < data->numberBuffers; ++c) {
        float* samples = data->channel(c);
        for (std::uint32_t i = 0; i < frames; ++i) samples[i] *= factor;
    }
}
}  // namespace

AudioStatus MXCustomizedRecorder::renderNotify(void* context, std::uint32_t* actionFlags, const AudioTimeStamp*,
                                               std::uint32_t bus, std::uint32_t frames, AudioBufferList* data) {
    if (bus != 0 || !(*actionFlags & kRenderActionPostRender) || (*actionFlags & kRenderActionPostRenderError)) {
        return kAudioNoErr;
    }
    auto* self = static_cast<MXCustomizedRecorder*>(context);
    const float factor = self->recordingVolumeFactor();
    if (factor > 0.0f && (factor < 0.98f || factor > 1.02f)) {
        scale(data, frames, factor);
        self->writeAsync(data, frames);
        scale(data, frames, 1.0f / factor);
    } else {
        self->writeAsync(data, frames);
    }
    return kAudioNoErr;
}

}  // namespace mixlo
