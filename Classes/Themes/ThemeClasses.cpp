// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/ThemeClasses.h"

#include "Classes/Themes/MXTDefaultTheme.h"
#include "Classes/Themes/MXTGoldTheme.h"
#include "Classes/Themes/MXTRedTheme.h"
#include "Classes/Themes/MXTThemeManager.h"
#include "Classes/Themes/MXTThemePanelViewController.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerThemeClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTTheme::staticClassInfo(),
             &MXTDefaultTheme::staticClassInfo(),
             &MXTRedTheme::staticClassInfo(),
             &MXTGoldTheme::staticClassInfo(),
             &MXTThemeManager::staticClassInfo(),
             &MXTThemePanelViewController::staticClassInfo(),
             &PVTTheme::staticClassInfo(),
             &PVMediaLibraryIOS7LightTheme::staticClassInfo(),
             &PVMediaLibraryIOS7DarkTheme::staticClassInfo(),
             &PVMediaLibraryThemeManager::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
