// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/AudioClasses.h"

#include "platform/audio/AudioGraph.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/AudioUnit.h"
#include "platform/audio/MultichannelMixerUnit.h"
#include "platform/audio/OutputUnit.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAudioClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &AudioUnit::staticClassInfo(),
             &OutputUnit::staticClassInfo(),
             &MultichannelMixerUnit::staticClassInfo(),
             &AudioGraph::staticClassInfo(),
             &AudioSession::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
