// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Effects/Catalogue/EffectsCatalogueClasses.h"
#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Model/ModelClasses.h"

namespace {
// The deck's slots make their units by class name.
class Registrations : public ::testing::Environment {
public:
    void SetUp() override {
        mixlo::registerModelClasses();
        mixlo::registerEffectsClasses();
        mixlo::registerEffectsEngineClasses();
        mixlo::registerEffectsCatalogueClasses();
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Registrations);
}  // namespace
