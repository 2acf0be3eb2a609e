// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Metadata/MetadataClasses.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/ui/UiClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
// The application's action model, its metadata (which DJ-model value each
// action shows) and the widgets, as the program registers them.
void registrations() {
    mixlo::registerUiClasses();
    mixlo::registerModelClasses();
    mixlo::registerTransformerClasses();
    mixlo::registerBindingClasses();
    mixlo::registerMetadataClasses();
    mixlo::registerActionModelClasses();
    mixlo::registerWidgetClasses();
    mixlo::QOTMidiModelController::sharedInstance()->setStateKeyPathSource(
        &mixlo::QOMidiModelMetadata::stateKeyPathForBinding);
    mixlo::QOTMidiModelController::sharedInstance()->setStateFlippedSource(
        &mixlo::QOMidiModelMetadata::stateIsFlippedForBinding);
}
const auto* const environment = mixlo::test::addPrivateProfile({registrations});
}  // namespace
