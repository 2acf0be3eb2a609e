// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyNavigationButtons.h"
#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/entry/SearchBar.h"

namespace mixlo {

// What the streaming screens' bars are built from.
struct SpotifyNavigationContext {
    ViewController& screen;
    PVMediaLibraryController* library = nullptr;
    SearchBar& searchBar;
    // The content layout the grid and list buttons stand against (0 list, 1 grid).
    std::int64_t contentLayout = 0;
    std::function<void()> search;
    std::function<void(std::int64_t)> toggleContentLayout;
};

// The screen's situation: idiom, display mode, width, the More list, the
// source switch (whose button is made here) and pre-cueing.
PVMediaNavigationSituation spotifyNavigationSituation(const SpotifyNavigationContext& context,
                                                      Ref<Button>& sourceButton);
// Puts the buttons into the screen's navigation item, made by the current theme.
void applySpotifyNavigationButtons(const SpotifyNavigationContext& context, const PVMediaNavigationButtons& buttons,
                                   const Ref<Button>& sourceButton);
// The source's search display takes over `bar` and stands in for the current tab.
void showSpotifySearch(ViewController& screen, SearchBar& bar);

}  // namespace mixlo
