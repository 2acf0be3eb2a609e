// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/EffectsClasses.h"

#include "Classes/Effects/AUCAAbstractFX.h"
#include "Classes/Effects/BCAbstractFX.h"
#include "Classes/Effects/BCDelay.h"
#include "Classes/Effects/BCFilters.h"
#include "Classes/Effects/BCModulationFX.h"
#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOAbstractFX.h"
#include "Classes/Effects/QOChorusFlanger.h"
#include "Classes/Effects/QODelay.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "Classes/Effects/QOPhaser.h"
#include "Classes/Effects/SVSampleRateReducer.h"
#include "Classes/Effects/SVTempoGate.h"
#include "Classes/Effects/ZPFilters.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerEffectsClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOAbstractFX::staticClassInfo(),    &BCAbstractFX::staticClassInfo(),
             &BCLowPassFilter::staticClassInfo(), &BCHighPassFilter::staticClassInfo(),
             &BCDelay::staticClassInfo(),         &BCFlanger::staticClassInfo(),
             &BCPhaser::staticClassInfo(),        &QOFXContainer::staticClassInfo(),
             &QO3BandEQ::staticClassInfo(),       &QOFilter::staticClassInfo(),
             &SVTempoGate::staticClassInfo(),     &SVSampleRateReducer::staticClassInfo(),
             &QODelay::staticClassInfo(),         &QOChorusFlanger::staticClassInfo(),
             &QOPhaser::staticClassInfo(),        &ZPFilter::staticClassInfo(),
             &ZPLowPassFilter::staticClassInfo(), &ZPHighPassFilter::staticClassInfo(),
             &AUCAAbstractFX::staticClassInfo(),  &AUCAReverb::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
