// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/SpotifyNavigationItems.h"

#include "Classes/LibraryScreens/PVMediaBarButtons.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaSectionSearch.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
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
    auto build = [&](PVMediaNavigationButton kind) -> Ref<View> {
        using B = PVMediaNavigationButton;
        switch (kind) {
        case B::SourceSwitch:
            return sourceButton;
        case B::SearchButton: {
            Ref<Button> button = theme->searchButton();
            button->addTarget(
                nullptr,
                [search = c.search](Control&) {
                    if (search) search();
                },
                ControlEventTouchUpInside);
            return button;
        }
        case B::SearchBar:
            c.searchBar.setFrame({0, 0, 240, 44});
            c.searchBar.setAutoresizingMask(AutoresizingNone);
            c.searchBar.setHidden(false);
            return Ref<View>(&c.searchBar);
        default:
            return makeGroupScreenBarButton(kind, c.library, traits, c.contentLayout, c.toggleContentLayout);
        }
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
    // A bar shown in the navigation bar is the one the search display drives.
    handOverSearchBar(c.screen, c.searchBar);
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
