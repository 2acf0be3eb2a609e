// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/ui/TraitCollection.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

class PVMediaSourceViewController;

// How a section screen of a source (a tab's screen) searches: through its
// source's search display, never in place of its own list. A screen owns a
// bar; in the compact panel or at a compact width a search button in its
// navigation bar makes the display the current tab's substitute, full
// screen at a regular width the bar itself sits in the navigation bar and
// the results hang below it. Main thread.

// The source container `screen` is shown in; none for a screen on its own.
PVMediaSourceViewController* sourceViewControllerOf(ViewController* screen);
// Whether the results take the tab's place (the search button) rather than hang from the bar.
bool searchesInPlaceOfTheTab(const PVMediaLibraryController* library, const TraitCollection& traits);
// Copies the display's text into `bar` and, while `bar` is in a window, hands it to the display.
void handOverSearchBar(ViewController& screen, SearchBar& bar);
// The search button's action: the display becomes the current tab's substitute (the bar handed over first
// when the results take the tab's place) and `bar` takes the keyboard. Nothing without a source.
void beginSectionSearch(ViewController& screen, SearchBar& bar, bool inPlaceOfTheTab);

}  // namespace mixlo
