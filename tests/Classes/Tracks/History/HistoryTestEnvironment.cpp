// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelClasses.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Settings/MXTDefaults.h"
#include "Classes/Tracks/History/HistoryClasses.h"
#include "Classes/Tracks/TracksClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerTracksClasses, mixlo::registerHistoryClasses,
     mixlo::registerSamplerPresetDefaults, [] { mixlo::MXTDefaults::registerDefaults(); }});
}  // namespace
