// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/QOFilePlayer/FilePlayerClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
// Analyses run on threads of their own and are awaited in real time.
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerFilePlayerClasses, mixlo::registerAnalysisClasses}, mixlo::test::PrivateProfile::Clock::System);
}  // namespace
