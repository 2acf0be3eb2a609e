// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"

namespace {
// The sampler's keys reach the defaults table through the presets library,
// installed as the programs install it.
class SamplerPresetDefaultsEnvironment : public ::testing::Environment {
public:
    void SetUp() override { mixlo::registerSamplerPresetDefaults(); }
};
const auto* const environment = ::testing::AddGlobalTestEnvironment(new SamplerPresetDefaultsEnvironment);
}  // namespace
