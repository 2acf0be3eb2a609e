// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/MXAudioUnits/AudioUnitClasses.h"

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "Classes/MXAudioUnits/MXAudioUnit.h"
#include "Classes/MXAudioUnits/MXAudioUtils.h"
#include "Classes/MXAudioUnits/MXGraph.h"
#include "Classes/MXAudioUnits/MXMainMixer.h"
#include "Classes/MXAudioUnits/MXMixer.h"
#include "Classes/MXAudioUnits/QOAudioMixer.h"
#include "Classes/MXAudioUnits/QOLimiter.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAudioUnitClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXAbstractProcessingUnit::staticClassInfo(),
             &MXAudioUnit::staticClassInfo(),
             &MXAudioUtils::staticClassInfo(),
             &MXGraph::staticClassInfo(),
             &MXMixer::staticClassInfo(),
             &MXMainMixer::staticClassInfo(),
             &QOAudioMixer::staticClassInfo(),
             &QOLimiter::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
