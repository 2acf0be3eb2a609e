// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioUnit.h"

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXAudioUnit, Object) {}

Ref<MXAudioUnit> MXAudioUnit::initWithAudioUnit(const Ref<AudioUnit>& audioUnit) {
    if (!audioUnit) return nullptr;
    return make<MXAudioUnit>(audioUnit);
}

}  // namespace mixlo
