// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/SettingsScreenClasses.h"
#include "Classes/Themes/ThemeClasses.h"
#include "Classes/Widgets/WidgetClasses.h"
#include "platform/ui/UiClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "platform/ui/settings/SettingsClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerUiClasses, mixlo::registerListClasses, mixlo::registerSettingsClasses, mixlo::registerWidgetClasses,
     mixlo::registerThemeClasses, mixlo::registerSettingsScreenClasses});
}  // namespace
