// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/QOAudioSampleRecorderController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOAudioSampleRecorderController, Object) {
    builder.mainThreadOnly();
    using C = QOAudioSampleRecorderController;
    builder.property("recorderTurntable1", &C::recorderTurntable1);
    builder.property("recorderTurntable2", &C::recorderTurntable2);
    builder.property("recorderMic", &C::recorderMic);
}

QOAudioSampleRecorderController::QOAudioSampleRecorderController(const Ref<AudioUnit>& turntable1AU,
                                                                 const Ref<AudioUnit>& turntable2AU,
                                                                 const Ref<AudioUnit>& micAU) {
    auto recorder = [this](const Ref<AudioUnit>& unit, std::int32_t tag) {
        Ref<QOAudioSampleRecorder> r = make<QOAudioSampleRecorder>(unit);
        r->setDelegate(this);
        r->setTag(tag);
        return r;
    };
    if (turntable1AU) recorderTurntable1_ = recorder(turntable1AU, 1);
    if (turntable2AU) recorderTurntable2_ = recorder(turntable2AU, 2);
    recorderMic_ = recorder(micAU, 3);
}

void QOAudioSampleRecorderController::replaceRecordingTurntable1AU(const Ref<AudioUnit>& turntable1AU,
                                                                   const Ref<AudioUnit>& turntable2AU,
                                                                   const Ref<AudioUnit>& micAU) {
    if (turntable1AU && recorderTurntable1_) recorderTurntable1_->setAudioUnit(turntable1AU);
    if (turntable2AU && recorderTurntable2_) recorderTurntable2_->setAudioUnit(turntable2AU);
    if (micAU) recorderMic_->setAudioUnit(micAU);
}

float QOAudioSampleRecorderController::sampleRecorderOverallVolumeForTurntableNumber(std::int32_t tag) const {
    std::optional<float> answer;
    if (delegate_) answer = delegate_->sampleRecorderOverallVolumeForTurntableNumber(tag);
    return answer.value_or(1.0f);
}

bool QOAudioSampleRecorderController::recordingEnabled(bool enabled, std::int32_t withTag) const {
    std::optional<bool> answer;
    if (delegate_) answer = delegate_->recordingEnabled(enabled, withTag);
    return answer.value_or(false);
}

}  // namespace mixlo
