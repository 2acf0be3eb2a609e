// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile();
}  // namespace
