// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaBarButtons.h"

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

Ref<Button> makeDisplayModeButton(PVMediaLibraryController* library, const TraitCollection& traits) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme || !library) return nullptr;
    Ref<Button> button = theme->displayModeButtonForTraitCollection(traits);
    button->addTarget(
        nullptr, [library](Control&) { library->toggleDisplayMode(); }, ControlEventTouchUpInside);
    return button;
}

Ref<Button> makeThemeButton(PVMediaLibraryController* library, const TraitCollection& traits) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme || !library) return nullptr;
    Ref<Button> button = theme->themeButtonForTraitCollection(traits);
    button->addTarget(
        nullptr, [library](Control&) { library->toggleTheme(); }, ControlEventTouchUpInside);
    return button;
}

Ref<Button> makePreviewModeButton(PVMediaLibraryController* library, const TraitCollection& traits) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme || !library || !UserDefaults::standard().boolForKey(kPVMediaPreCueingEnabled)) return nullptr;
    Ref<Button> button = theme->previewModeButtonForTraitCollection(traits);
    button->addTarget(
        nullptr, [library](Control&) { library->togglePreviewMode(); }, ControlEventTouchUpInside);
    return button;
}

}  // namespace mixlo
