// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
// The spinning time-out runs on the manual clock.
const auto* const environment =
    ::testing::AddGlobalTestEnvironment(new PrivateProfile([] { mixlo::registerModelClasses(); }));
}  // namespace
