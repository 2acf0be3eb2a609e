// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/SettingsPanelEngine.h"

namespace mixlo {

namespace {
SettingsPanelEngine* installed = nullptr;
}

SettingsPanelEngine* SettingsPanelEngine::current() { return installed; }
void SettingsPanelEngine::setCurrent(SettingsPanelEngine* engine) { installed = engine; }

}  // namespace mixlo
