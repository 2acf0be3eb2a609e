// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Audio/Transitions/TransitionClasses.h"
#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Tracks/TracksClasses.h"
#include "Classes/WatchBridge/WatchBridgeClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerTransformerClasses, mixlo::registerActionModelClasses,
     mixlo::registerEffectsCatalogueClasses, mixlo::registerTransitionClasses, mixlo::registerTracksClasses,
     mixlo::registerWatchBridgeClasses});
}  // namespace
