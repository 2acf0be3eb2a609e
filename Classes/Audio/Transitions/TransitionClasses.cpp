// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/TransitionClasses.h"

#include "Classes/Audio/Transitions/MXBackspinTransition.h"
#include "Classes/Audio/Transitions/MXEchoTransition.h"
#include "Classes/Audio/Transitions/MXRandomTransition.h"
#include "Classes/Audio/Transitions/MXReverseTransition.h"
#include "Classes/Audio/Transitions/MXSlowDownTransition.h"
#include "Classes/Audio/Transitions/PQVideoTransition.h"
#include "Classes/Audio/Transitions/QORampController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerTransitionClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTransition::staticClassInfo(),
             &MXBackspinTransition::staticClassInfo(),
             &MXEchoTransition::staticClassInfo(),
             &MXSlowDownTransition::staticClassInfo(),
             &MXReverseTransition::staticClassInfo(),
             &MXRandomTransition::staticClassInfo(),
             &PQVideoTransition::staticClassInfo(),
             &QORampController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
