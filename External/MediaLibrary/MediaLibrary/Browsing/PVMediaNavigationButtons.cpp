// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaNavigationButtons.h"

namespace mixlo {

using Button = PVMediaNavigationButton;

PVMediaNavigationButtons itemsNavigationButtons(const PVMediaNavigationSituation& s) {
    PVMediaNavigationButtons buttons;
    if (s.displayMode == 0 || !s.regularWidth) {
        if (s.showSearchNavigationItem) buttons.right.push_back(Button::SearchButton);
        if (s.preCueing) buttons.right.push_back(Button::PreviewMode);
    }
    return buttons;
}

PVMediaNavigationButtons songsNavigationButtons(const PVMediaNavigationSituation& s) {
    PVMediaNavigationButtons buttons;
    if (!s.inMoreList && (s.displayMode == 1 || !s.tablet)) buttons.left.push_back(Button::Cancel);
    buttons.right.push_back(s.displayMode == 1 && s.regularWidth ? Button::SearchBar : Button::SearchButton);
    if (!s.inMoreList) {
        if (s.offersSourceSwitch) buttons.left.push_back(Button::SourceSwitch);
        if (s.tablet && (s.regularWidth || s.displayMode == 0)) buttons.left.push_back(Button::DisplayMode);
        (s.regularWidth ? buttons.left : buttons.right).push_back(Button::Theme);
    }
    if (s.regularWidth) {
        buttons.right.push_back(Button::GridLayout);
        buttons.right.push_back(Button::ListLayout);
    }
    if (s.preCueing) buttons.right.push_back(Button::PreviewMode);
    return buttons;
}

PVMediaNavigationButtons videosNavigationButtons(const PVMediaNavigationSituation& s, bool cameraAvailable) {
    PVMediaNavigationButtons buttons;
    if (!s.inMoreList) {
        if (s.displayMode == 1 || !s.tablet) buttons.left.push_back(Button::Cancel);
        if (s.offersSourceSwitch) buttons.left.push_back(Button::SourceSwitch);
        if (s.tablet && (s.regularWidth || s.displayMode == 0)) buttons.left.push_back(Button::DisplayMode);
        (s.regularWidth ? buttons.left : buttons.right).push_back(Button::Theme);
    }
    if (s.displayMode == 1 && s.regularWidth) {
        buttons.right.push_back(Button::GridLayout);
        buttons.right.push_back(Button::ListLayout);
    }
    if (cameraAvailable) buttons.right.push_back(Button::Camera);
    if (s.preCueing) buttons.right.push_back(Button::PreviewMode);
    return buttons;
}

}  // namespace mixlo
