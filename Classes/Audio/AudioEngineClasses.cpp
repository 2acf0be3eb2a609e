// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/AudioEngineClasses.h"

#include "Classes/Audio/MXAutoPrecueingController.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Audio/QOAudioController.h"
#include "Classes/Audio/QORealTimeProcessingDelegate.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAudioEngineClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOAudioController::staticClassInfo(),
             &MXTAudioController::staticClassInfo(),
             &MXAutoPrecueingController::staticClassInfo(),
             &QORealTimeProcessingDelegate::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
