// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaBarButtons.h"

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/StringTable.h"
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

Ref<Button> makeGroupScreenBarButton(PVMediaNavigationButton kind, PVMediaLibraryController* library,
                                     const TraitCollection& traits, std::int64_t contentLayout,
                                     std::function<void(std::int64_t)> toggleLayout) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return nullptr;
    auto onLibrary = [library](void (PVMediaLibraryController::*op)()) {
        return [library, op](Control&) {
            if (library) (library->*op)();
        };
    };
    using B = PVMediaNavigationButton;
    Ref<Button> button;
    switch (kind) {
    case B::Cancel:
        button = theme->buttonWithTitle(localizedString("Cancel"));
        button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::cancel), ControlEventTouchUpInside);
        break;
    case B::DisplayMode:
        button = theme->displayModeButtonForTraitCollection(traits);
        button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::toggleDisplayMode), ControlEventTouchUpInside);
        break;
    case B::Theme:
        button = theme->themeButtonForTraitCollection(traits);
        button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::toggleTheme), ControlEventTouchUpInside);
        break;
    case B::PreviewMode:
        button = theme->previewModeButtonForTraitCollection(traits);
        button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::togglePreviewMode), ControlEventTouchUpInside);
        break;
    case B::GridLayout:
    case B::ListLayout: {
        const std::int64_t tag = kind == B::GridLayout ? 1 : 0;
        button = tag == 1 ? theme->contentLayoutCollectionButtonForTraitCollection(traits)
                          : theme->contentLayoutTableButtonForTraitCollection(traits);
        button->setTintColor(tag == contentLayout ? nullptr : PVTTheme::inactiveTintColor());
        button->addTarget(
            nullptr,
            [toggleLayout = std::move(toggleLayout), tag](Control&) {
                if (toggleLayout) toggleLayout(tag);
            },
            ControlEventTouchUpInside);
        break;
    }
    case B::SourceSwitch:
    case B::SearchButton:
    case B::SearchBar:
    case B::Camera:
        break;
    }
    return button;
}

}  // namespace mixlo
