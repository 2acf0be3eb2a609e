// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/ActionModelClasses.h"

#include "Classes/Midi/ActionModel/QOMidiActionObject.h"
#include "Classes/Midi/ActionModel/QOMidiApplication.h"
#include "Classes/Midi/ActionModel/QOMidiMixer.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/ActionModel/QOMidiMusicLibrary.h"
#include "Classes/Midi/ActionModel/QOMidiSampler.h"
#include "Classes/Midi/ActionModel/QOMidiTurntable.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerActionModelClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOMidiActionObject::staticClassInfo(),
             &QOMidiModel::staticClassInfo(),
             &QOMidiApplication::staticClassInfo(),
             &QOMidiMixer::staticClassInfo(),
             &QOMidiTurntable::staticClassInfo(),
             &QOMidiSampler::staticClassInfo(),
             &QOMidiMusicLibrary::staticClassInfo(),
             &QOMidiSamplePlayer::staticClassInfo(),
             &QOMidiSamplerDeck::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
