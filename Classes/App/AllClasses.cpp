// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AllClasses.h"

#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/App/AppClasses.h"
#include "Classes/App/Support/AppSupportClasses.h"
#include "Classes/Audio/AudioEngineClasses.h"
#include "Classes/Audio/Sync/SyncClasses.h"
#include "Classes/Audio/Transitions/TransitionClasses.h"
#include "Classes/Decks/DeckClasses.h"
#include "Classes/Decks/Scratching/ScratchingClasses.h"
#include "Classes/Effects/EffectsClasses.h"
#include "Classes/MXAudioUnits/AudioUnitClasses.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "Classes/Sampler/SamplerClasses.h"
#include "platform/audio/AudioClasses.h"
#include "platform/audio/units/UnitClasses.h"
#include "platform/media/MediaClasses.h"
#include "platform/runtime/RuntimeClasses.h"

namespace mixlo {

void registerAllClasses() {
    registerRuntimeClasses();
    registerAudioClasses();
    registerUnitClasses();
    registerMediaClasses();
    registerAppSupportClasses();
    registerModelClasses();
    registerTransformerClasses();
    registerBindingClasses();
    registerAudioUnitClasses();
    registerFilePlayerClasses();
    registerDeckClasses();
    registerScratchingClasses();
    registerSyncClasses();
    registerTransitionClasses();
    registerEffectsClasses();
    registerAudioEngineClasses();
    registerSamplerClasses();
    registerAnalysisClasses();
    registerAppClasses();
}

}  // namespace mixlo
