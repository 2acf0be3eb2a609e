// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerAnalysisClasses, mixlo::registerDataLibrariesClasses});
}
