// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
// The spinning time-out runs on the manual clock.
const auto* const environment = mixlo::test::addPrivateProfile({mixlo::registerModelClasses});
}  // namespace
