// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/AUCAAbstractFX.h"

#include <algorithm>

#include "platform/audio/units/AudioComponents.h"
#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(AUCAAbstractFX, QOAbstractFX) {}
MIXLO_DEFINE_CLASS(AUCAReverb, AUCAAbstractFX) {}

bool AUCAAbstractFX::initWithFormat(const StreamFormat& format, std::uint32_t maxFramesToRender) {
    if (!QOAbstractFX::initWithFormat(format, maxFramesToRender)) return false;
    const std::uint32_t channels = std::min(format.channels, AudioBufferList::kMaxBuffers);
    maxFrames_ = maxFramesToRender;
    target_.assign(static_cast<std::size_t>(channels) * maxFramesToRender, 0.0f);
    targetBufferList_.numberBuffers = channels;
    Ref<AudioUnit> unit = AudioComponents::shared().instantiate(componentDesc());
    if (!unit || unit->setStreamFormat(AudioUnitScope::Input, 0, format) != kAudioNoErr ||
        unit->setStreamFormat(AudioUnitScope::Output, 0, format) != kAudioNoErr ||
        unit->setMaximumFramesPerSlice(maxFramesToRender) != kAudioNoErr ||
        unit->setRenderCallback(0, {&AUCAAbstractFX::supplySource, this}) != kAudioNoErr ||
        unit->initialize() != kAudioNoErr) {
        log("error opening audio unit instance");
        return false;
    }
    unit->reset();
    audioUnit_ = std::move(unit);
    return true;
}

AudioStatus AUCAAbstractFX::supplySource(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t,
                                         std::uint32_t frames, AudioBufferList* data) {
    const AudioBufferList* source = static_cast<AUCAAbstractFX*>(context)->sourceBufferList_;
    for (std::uint32_t c = 0; c < data->numberBuffers; ++c) {
        float* to = data->channel(c);
        if (source && c < source->numberBuffers)
            std::copy_n(source->channel(c), frames, to);
        else
            std::fill_n(to, frames, 0.0f);
    }
    return kAudioNoErr;
}

std::int32_t AUCAAbstractFX::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                           const AudioTimeStamp* timeStamp, std::uint32_t*) {
    if (takeSwitch() != SwitchChange::None) audioUnit_->reset();
    if (!isOn()) return 0;
    const std::uint32_t frames = std::min(numFrames, maxFrames_);
    for (std::uint32_t c = 0; c < targetBufferList_.numberBuffers; ++c)
        targetBufferList_.buffers[c] = {1, frames * 4, target_.data() + static_cast<std::size_t>(c) * maxFrames_};
    sourceBufferList_ = buffer;
    const AudioStatus status = audioUnit_->render(actionFlags, timeStamp, 0, numFrames, &targetBufferList_);
    sourceBufferList_ = nullptr;
    if (status == kAudioNoErr) {
        const std::uint32_t channels = std::min(buffer->numberBuffers, targetBufferList_.numberBuffers);
        for (std::uint32_t c = 0; c < channels; ++c)
            std::copy_n(targetBufferList_.channel(c), numFrames, buffer->channel(c));
    }
    return status;
}

}  // namespace mixlo
