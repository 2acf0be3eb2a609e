// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/MXAudioUnit.h"

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

const ClassInfo& MXAudioUnit::staticClassInfo() {
    static const ClassInfo* info = new ClassInfo("MXAudioUnit", &Object::staticClassInfo());
    return *info;
}

Ref<MXAudioUnit> MXAudioUnit::initWithAudioUnit(const Ref<AudioUnit>& audioUnit) {
    if (!audioUnit) return nullptr;
    return make<MXAudioUnit>(audioUnit);
}

}  // namespace mixlo
