// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The base of the engine's wrappers around one audio unit: the unit and the
// status of the last call made on it.
class MXAudioUnit : public Object {
    MIXLO_OBJECT(MXAudioUnit)
public:
    // Null for a null unit (the wrapper is then not made).
    static Ref<MXAudioUnit> initWithAudioUnit(const Ref<AudioUnit>& audioUnit);

    MXAudioUnit() = default;
    explicit MXAudioUnit(const Ref<AudioUnit>& audioUnit) { setAudioUnit(audioUnit); }

    const Ref<AudioUnit>& audioUnit() const { return audioUnit_; }
    virtual void setAudioUnit(const Ref<AudioUnit>& audioUnit) { audioUnit_ = audioUnit; }

    // Status of the last call on the unit (0 when it succeeded).
    AudioStatus err = kAudioNoErr;

private:
    Ref<AudioUnit> audioUnit_;
};

}  // namespace mixlo
