// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/DeckClasses.h"

#include "Classes/Decks/MXTResampler.h"
#include "Classes/Decks/QOAudioTurntable.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerDeckClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOAudioTurntable::staticClassInfo(),
             &MXTResampler::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
