// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Metadata/MetadataClasses.h"
#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerTransformerClasses, mixlo::registerBindingClasses,
     mixlo::registerActionModelClasses, mixlo::registerMetadataClasses});
}  // namespace
