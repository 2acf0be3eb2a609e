// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelClasses.h"

#include "Classes/Model/MXModel.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerModelClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &ModelComponent::staticClassInfo(),
             &PickupState::staticClassInfo(),
             &ObservableDictionary::staticClassInfo(),
             &Effect::staticClassInfo(),
             &FX::staticClassInfo(),
             &SongProcessor::staticClassInfo(),
             &Song::staticClassInfo(),
             &Recorder::staticClassInfo(),
             &Microphone::staticClassInfo(),
             &TurntableBPMTapper::staticClassInfo(),
             &TurntableDisplay::staticClassInfo(),
             &TurntableViewState::staticClassInfo(),
             &TurntableView::staticClassInfo(),
             &TurntableVideo::staticClassInfo(),
             &Turntable::staticClassInfo(),
             &VideoTransition::staticClassInfo(),
             &MixerVideo::staticClassInfo(),
             &Mixer::staticClassInfo(),
             &ModelViewState::staticClassInfo(),
             &ModelView::staticClassInfo(),
             &SamplePlayer::staticClassInfo(),
             &SamplerDeck::staticClassInfo(),
             &Sampler::staticClassInfo(),
             &ModelUserDefaults::staticClassInfo(),
             &MXModel::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
