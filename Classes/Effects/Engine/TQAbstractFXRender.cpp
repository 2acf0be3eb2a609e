// SPDX-License-Identifier: GPL-3.0-or-later
// The unit's render-thread methods.
#include <algorithm>

#include "Classes/Effects/Engine/TQAbstractFX.h"
#include "Classes/MXAudioUnits/MXAudioBufferList.h"
#include "Classes/MXAudioUnits/MXAudioUtils.h"
#include "platform/dsp/BufferOps.h"

namespace mixlo {

namespace {
constexpr std::int32_t kConstantPowerStyle = 3;

// Ramps every channel of the list over its first frames, as the buffer-list
// ramp does, and holds the end gain over the rest of the block: the ramp
// alone would leave those frames at their unscaled level.
void rampThenHold(AudioBufferList* list, std::uint32_t numFrames, float startGain, float endGain) {
    MXAudioBufferListApplyGainRamp(list, startGain, endGain);
    if (numFrames <= BufferOps::kFadeFrames) return;
    MXAudioBufferListChannels channels(list, 2);
    BufferOps::scale(channels.data, channels.count, BufferOps::kFadeFrames, numFrames - BufferOps::kFadeFrames,
                     endGain);
}
}  // namespace

void TQAbstractFX::switchEngine(bool on) { engine_->setActive(on); }

std::int32_t TQAbstractFX::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t*,
                                         const AudioTimeStamp*, std::uint32_t*) {
    if (!engine_ || buffer->numberBuffers < 2 || numFrames == 0 || numFrames > maxFrames_) return 0;

    bool starts = false;
    const SwitchChange change = takeSwitch();
    if (change != SwitchChange::None) {
        switchEngine(change == SwitchChange::On);
        if (change == SwitchChange::On) {
            numFrames_ = barOffsetAtEnabling();
            starts = true;
        }
    }

    if (ignoresInput() && isOn()) {
        const bool playing = delegate() && delegate()->isPlaying();
        if (!tempDisabled_ && !playing) {
            switchEngine(false);
            tempDisabled_ = true;
        } else if (tempDisabled_ && playing) {
            switchEngine(true);
            numFrames_ = barOffsetAtEnabling();
            tempDisabled_ = false;
        }
    }

    if (!isOn() && !needsProcessing_) return 0;

    MXAudioBufferListSetDataByteSize(inputBufferList_, numFrames * sizeof(float));
    MXAudioBufferListCopy(buffer, inputBufferList_, 0, 0, numFrames);

    const float bpm = requestedBpm();
    if (bpm != processBPMValue_) {
        processBPMValue_ = bpm;
        engine_->setBPM(bpm);
    }
    const float knob = requestedParameter();
    if (knob != appliedKnob_) {
        appliedKnob_ = knob;
        engine_->setKnob(knob);
    }

    const std::int32_t barLength = barLengthInFrames(bpm);
    // A bar too short to count in frames has no position in it.
    const double beatPosition =
        barLength > 0 ? static_cast<double>(static_cast<float>(numFrames_) / static_cast<float>(barLength)) * 4.0 : 0.0;
    needsProcessing_ =
        engine_->process(buffer->channel(0), buffer->channel(1), static_cast<int>(numFrames), beatPosition);
    const bool ends = !needsProcessing_ && !isOn();

    numFrames_ += numFrames;
    if (barLength != 0) numFrames_ %= barLength;

    mix(buffer, numFrames, starts, ends);
    return 0;
}

void TQAbstractFX::mix(AudioBufferList* buffer, std::uint32_t numFrames, bool starts, bool ends) {
    float wet = 1.0f;
    float dry = 1.0f;
    MXAudioUtilsApplyCrossfade(requestedWetDry(), kConstantPowerStyle, &dry, &wet);
    wet = std::clamp(wet, 0.0f, 1.0f);
    dry = std::clamp(dry, 0.0f, 1.0f);

    // The deck buffer now holds the effect's output; only its two channels are mixed.
    AudioBufferList effect;
    effect.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c)
        effect.buffers[c] = {1, numFrames * static_cast<std::uint32_t>(sizeof(float)), buffer->channel(c)};
    if (starts) {
        rampThenHold(&effect, numFrames, 0.0f, wet);
        rampThenHold(inputBufferList_, numFrames, 1.0f, dry);
    } else if (ends) {
        rampThenHold(&effect, numFrames, wet, 0.0f);
        rampThenHold(inputBufferList_, numFrames, dry, 1.0f);
    } else {
        MXAudioBufferListChannels out(&effect, 2);
        MXAudioBufferListChannels in(inputBufferList_, 2);
        BufferOps::scale(out.data, out.count, 0, numFrames, wet);
        BufferOps::scale(in.data, in.count, 0, numFrames, dry);
    }
    for (std::uint32_t c = 0; c < 2; ++c) {
        float* out = effect.channel(c);
        const float* in = inputBufferList_->channel(c);
        for (std::uint32_t i = 0; i < numFrames; ++i) out[i] += in[i];
    }
}

}  // namespace mixlo
