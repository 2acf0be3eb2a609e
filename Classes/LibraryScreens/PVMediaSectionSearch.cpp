// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSectionSearch.h"

#include "Classes/LibraryScreens/PVMediaSourceViewController.h"

namespace mixlo {

PVMediaSourceViewController* sourceViewControllerOf(ViewController* screen) {
    for (ViewController* c = screen; c; c = c->parentViewController())
        if (auto* source = dynamic_cast<PVMediaSourceViewController*>(c)) return source;
    return nullptr;
}

bool searchesInPlaceOfTheTab(const PVMediaLibraryController* library, const TraitCollection& traits) {
    return (library && library->displayMode() == 0) || traits.horizontalSizeClass == UserInterfaceSizeClass::Compact;
}

void handOverSearchBar(ViewController& screen, SearchBar& bar) {
    PVMediaSourceViewController* source = sourceViewControllerOf(&screen);
    PVMediaSearchDisplayViewController* display = source ? source->searchController() : nullptr;
    if (!display) return;
    bar.setText(display->searchText());
    if (bar.window()) display->setSearchBar(&bar);
}

void beginSectionSearch(ViewController& screen, SearchBar& bar, bool inPlaceOfTheTab) {
    PVMediaSourceViewController* source = sourceViewControllerOf(&screen);
    PVMediaSearchDisplayViewController* display = source ? source->searchController() : nullptr;
    if (!display) return;
    Ref<PVMediaSearchDisplayViewController> keep(display);
    PVMediaTabBarController& tabs = source->tabController();
    tabs.removeSubstituteViewController(display, false);
    if (inPlaceOfTheTab) display->setSearchBar(&bar);
    tabs.setSubstituteViewControllerForCurrentTabBarItem(keep, true);
    bar.textField().becomeFirstResponder();
}

}  // namespace mixlo
