// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyNavigationButtons.h"

namespace mixlo {

using Button = PVMediaNavigationButton;

namespace {
Button searchItem(const PVMediaNavigationSituation& s) {
    return s.displayMode == 1 && s.regularWidth ? Button::SearchBar : Button::SearchButton;
}
bool offersCancel(const PVMediaNavigationSituation& s) { return !s.inMoreList && (s.displayMode == 1 || !s.tablet); }
bool offersDisplayMode(const PVMediaNavigationSituation& s) {
    return s.tablet && (s.regularWidth || s.displayMode == 0);
}
}  // namespace

PVMediaNavigationButtons spotifyGroupNavigationButtons(const PVMediaNavigationSituation& s, bool standardItems) {
    PVMediaNavigationButtons buttons;
    if (!standardItems) return buttons;
    if (s.regularWidth) {
        buttons.right.push_back(Button::SearchBar);
        return buttons;
    }
    buttons.right.push_back(Button::SearchButton);
    if (s.preCueing) buttons.right.push_back(Button::PreviewMode);
    return buttons;
}

PVMediaNavigationButtons spotifyTabNavigationButtons(const PVMediaNavigationSituation& s, PVSpotifyTab tab) {
    PVMediaNavigationButtons buttons;
    if (offersCancel(s)) buttons.left.push_back(Button::Cancel);
    buttons.right.push_back(searchItem(s));
    if (s.regularWidth) {
        buttons.right.push_back(Button::GridLayout);
        buttons.right.push_back(Button::ListLayout);
        if (tab != PVSpotifyTab::Charts && s.preCueing) buttons.right.push_back(Button::PreviewMode);
    }
    if (!s.inMoreList) {
        if (s.offersSourceSwitch) buttons.left.push_back(Button::SourceSwitch);
        if (offersDisplayMode(s)) buttons.left.push_back(Button::DisplayMode);
        (s.regularWidth ? buttons.left : buttons.right).push_back(Button::Theme);
    }
    if (tab == PVSpotifyTab::Charts && s.preCueing) buttons.right.push_back(Button::PreviewMode);
    return buttons;
}

PVMediaNavigationButtons spotifyMatchNavigationButtons(const PVMediaNavigationSituation& s) {
    PVMediaNavigationButtons buttons;
    if (offersCancel(s)) buttons.left.push_back(Button::Cancel);
    if (!s.inMoreList) {
        if (s.offersSourceSwitch) buttons.left.push_back(Button::SourceSwitch);
        if (offersDisplayMode(s)) buttons.left.push_back(Button::DisplayMode);
        if (s.regularWidth) buttons.left.push_back(Button::Theme);
    }
    buttons.right.push_back(searchItem(s));
    if (!s.inMoreList && !s.regularWidth) buttons.right.push_back(Button::Theme);
    if (s.preCueing) buttons.right.push_back(Button::PreviewMode);
    return buttons;
}

}  // namespace mixlo
