// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/SpotifyNavigationItems.h"

#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

PVMediaNavigationSituation spotifyNavigationSituation(const SpotifyNavigationContext& c, Ref<Button>& sourceButton) {
    const TraitCollection traits = c.screen.traitCollection();
    NavigationController* navigation = c.screen.navigationController();
    PVMediaNavigationSituation s;
    s.tablet = traits.userInterfaceIdiom == UserInterfaceIdiom::Pad;
    s.displayMode = c.library ? c.library->displayMode() : 0;
    s.regularWidth = traits.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    // A screen shown from the More list is not the root of its own stack.
    s.inMoreList = navigation && !navigation->viewControllers().empty() &&
                   navigation->viewControllers().front().get() != &c.screen;
    sourceButton = makeSourceButton(c.library, traits);
    s.offersSourceSwitch = sourceButton != nullptr;
    s.preCueing = UserDefaults::standard().boolForKey(kPVMediaPreCueingEnabled);
    return s;
}

void applySpotifyNavigationButtons(const SpotifyNavigationContext& c, const PVMediaNavigationButtons& buttons,
                                   const Ref<Button>& sourceButton) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    const TraitCollection traits = c.screen.traitCollection();
    PVMediaLibraryController* library = c.library;
    auto onLibrary = [library](void (PVMediaLibraryController::*op)()) {
        return [library, op](Control&) {
            if (library) (library->*op)();
        };
    };
    auto build = [&](PVMediaNavigationButton kind) -> Ref<View> {
        using B = PVMediaNavigationButton;
        Ref<Button> button;
        switch (kind) {
        case B::Cancel:
            button = theme->buttonWithTitle(localizedString("Cancel"));
            button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::cancel), ControlEventTouchUpInside);
            break;
        case B::SourceSwitch:
            return sourceButton;
        case B::DisplayMode:
            button = theme->displayModeButtonForTraitCollection(traits);
            button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::toggleDisplayMode),
                              ControlEventTouchUpInside);
            break;
        case B::Theme:
            button = theme->themeButtonForTraitCollection(traits);
            button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::toggleTheme), ControlEventTouchUpInside);
            break;
        case B::SearchButton:
            button = theme->searchButton();
            button->addTarget(
                nullptr,
                [search = c.search](Control&) {
                    if (search) search();
                },
                ControlEventTouchUpInside);
            break;
        case B::SearchBar:
            c.searchBar.setFrame({0, 0, 240, 44});
            c.searchBar.setAutoresizingMask(AutoresizingNone);
            c.searchBar.setHidden(false);
            return Ref<View>(&c.searchBar);
        case B::GridLayout:
        case B::ListLayout: {
            const std::int64_t tag = kind == B::GridLayout ? 1 : 0;
            button = tag == 1 ? theme->contentLayoutCollectionButtonForTraitCollection(traits)
                              : theme->contentLayoutTableButtonForTraitCollection(traits);
            // The button of the layout not shown is greyed.
            button->setTintColor(tag == c.contentLayout ? nullptr : PVTTheme::inactiveTintColor());
            button->addTarget(
                nullptr,
                [toggle = c.toggleContentLayout, tag](Control&) {
                    if (toggle) toggle(tag);
                },
                ControlEventTouchUpInside);
            break;
        }
        case B::PreviewMode:
            button = theme->previewModeButtonForTraitCollection(traits);
            button->addTarget(nullptr, onLibrary(&PVMediaLibraryController::togglePreviewMode),
                              ControlEventTouchUpInside);
            break;
        case B::Camera:
            break;
        }
        return button;
    };
    std::vector<Ref<View>> left, right;
    for (PVMediaNavigationButton kind : buttons.left)
        if (Ref<View> v = build(kind)) left.push_back(v);
    for (PVMediaNavigationButton kind : buttons.right)
        if (Ref<View> v = build(kind)) right.push_back(v);
    NavigationController* navigation = c.screen.navigationController();
    const bool root = !navigation || navigation->viewControllers().empty() ||
                      navigation->viewControllers().front().get() == &c.screen;
    c.screen.navigationItem().setLeftItemsSupplementBackButton(!root);
    c.screen.navigationItem().setLeftItemViews(std::move(left));
    c.screen.navigationItem().setRightItemViews(std::move(right));
}

void showSpotifySearch(ViewController& screen, SearchBar& bar) {
    PVMediaSourceViewController* source = nullptr;
    for (ViewController* c = &screen; c && !source; c = c->parentViewController())
        source = dynamic_cast<PVMediaSourceViewController*>(c);
    PVMediaSearchDisplayViewController* display = source ? source->searchController() : nullptr;
    if (!display) return;
    Ref<PVMediaSearchDisplayViewController> keep(display);
    PVMediaTabBarController& tabs = source->tabController();
    tabs.removeSubstituteViewController(display, false);
    display->setSearchBar(&bar);
    tabs.setSubstituteViewControllerForCurrentTabBarItem(keep, true);
    bar.textField().becomeFirstResponder();
}

}  // namespace mixlo
