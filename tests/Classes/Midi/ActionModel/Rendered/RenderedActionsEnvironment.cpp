// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Model/ModelClasses.h"

namespace {
class Registrations : public ::testing::Environment {
public:
    void SetUp() override {
        mixlo::registerModelClasses();
        mixlo::registerActionModelClasses();
    }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new Registrations);
}  // namespace
