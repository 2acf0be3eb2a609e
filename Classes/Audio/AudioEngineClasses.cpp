// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/AudioEngineClasses.h"

#include "Classes/Audio/MXAutoPrecueingController.h"
#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Audio/QORealTimeProcessingDelegate.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAudioEngineClasses() {
    auto& registry = ClassRegistry::shared();
    registry.registerClass(QOAudioController::staticClassInfo());
    registry.registerClass(MXTAudioController::staticClassInfo());
    registry.registerClass(MXAutoPrecueingController::staticClassInfo());
    registry.registerClass(QORealTimeProcessingDelegate::staticClassInfo());
}

}  // namespace mixlo
