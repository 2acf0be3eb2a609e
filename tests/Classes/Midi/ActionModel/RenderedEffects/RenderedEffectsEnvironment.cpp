// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Model/ModelClasses.h"

namespace {
// The deck's slots make their units by class name.
class Registrations : public ::testing::Environment {
public:
    void SetUp() override {
        mixlo::registerModelClasses();
        mixlo::registerActionModelClasses();
        mixlo::registerEffectsClasses();
        mixlo::registerEffectsEngineClasses();
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Registrations);
}  // namespace
