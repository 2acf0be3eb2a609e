// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>

#include "Classes/Sampler/QOAudioSampleRecorder.h"

namespace mixlo {

// What the owner of the sample recorders may answer; an empty answer leaves
// the recorders' defaults (volume factor 1.0, recording not enabled).
class QOAudioSampleRecorderControllerDelegate {
public:
    virtual ~QOAudioSampleRecorderControllerDelegate() = default;
    virtual std::optional<float> sampleRecorderOverallVolumeForTurntableNumber(std::int32_t) { return std::nullopt; }
    virtual std::optional<bool> recordingEnabled(bool, std::int32_t) { return std::nullopt; }
};

// The sample recorders of deck 1 (tag 1), deck 2 (tag 2) and the microphone
// (tag 3); a deck's recorder exists only when its unit was given. Key-value
// keys "recorderTurntable1", "recorderTurntable2", "recorderMic". Main thread.
class QOAudioSampleRecorderController : public Object {
    MIXLO_OBJECT(QOAudioSampleRecorderController)
public:
    QOAudioSampleRecorderController(const Ref<AudioUnit>& turntable1AU, const Ref<AudioUnit>& turntable2AU,
                                    const Ref<AudioUnit>& micAU);

    // After a graph rebuild: each recorder given a unit takes it for its next recording.
    void replaceRecordingTurntable1AU(const Ref<AudioUnit>& turntable1AU, const Ref<AudioUnit>& turntable2AU,
                                      const Ref<AudioUnit>& micAU);

    const Ref<QOAudioSampleRecorder>& recorderTurntable1() const { return recorderTurntable1_; }
    const Ref<QOAudioSampleRecorder>& recorderTurntable2() const { return recorderTurntable2_; }
    const Ref<QOAudioSampleRecorder>& recorderMic() const { return recorderMic_; }

    void setDelegate(QOAudioSampleRecorderControllerDelegate* delegate) { delegate_ = delegate; }  // not retained
    float sampleRecorderOverallVolumeForTurntableNumber(std::int32_t tag) const;
    bool recordingEnabled(bool enabled, std::int32_t withTag) const;

private:
    Ref<QOAudioSampleRecorder> recorderTurntable1_;
    Ref<QOAudioSampleRecorder> recorderTurntable2_;
    Ref<QOAudioSampleRecorder> recorderMic_;
    QOAudioSampleRecorderControllerDelegate* delegate_ = nullptr;
};

}  // namespace mixlo
