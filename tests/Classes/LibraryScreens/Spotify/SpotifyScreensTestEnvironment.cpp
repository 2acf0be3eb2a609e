// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment =
    mixlo::test::addPrivateProfile({mixlo::registerWidgetClasses, mixlo::registerThemeClasses});
}  // namespace
