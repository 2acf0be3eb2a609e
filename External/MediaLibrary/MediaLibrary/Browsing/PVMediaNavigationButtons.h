// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

namespace mixlo {

// The buttons a library screen's navigation bar may hold (their look is the theme's).
enum class PVMediaNavigationButton {
    Cancel,        // closes the library
    SourceSwitch,  // the source switcher
    DisplayMode,   // popover or full screen
    Theme,         // light or dark
    SearchButton,  // opens the search
    SearchBar,     // the search bar itself, 240 pt wide
    GridLayout,    // the content layout buttons, grid then list
    ListLayout,
    PreviewMode,
    Camera,  // records a video into the videos folder
};

// What decides them.
struct PVMediaNavigationSituation {
    bool tablet = false;  // false also when the device gives no idiom
    int displayMode = 0;  // 0 compact, 1 full screen
    bool regularWidth = false;
    bool inMoreList = false;          // shown inside the tab bar's More list
    bool offersSourceSwitch = false;  // several sources are enabled and active
    bool preCueing = false;           // "PVMediaPreCueingEnabled"
    bool showSearchNavigationItem = true;
};

struct PVMediaNavigationButtons {
    std::vector<PVMediaNavigationButton> left, right;
    bool operator==(const PVMediaNavigationButtons&) const = default;
};

// A songs pane: in the compact mode or width only, the search button (when
// shown) and the preview-mode button (while pre-cueing), on the right.
PVMediaNavigationButtons itemsNavigationButtons(const PVMediaNavigationSituation& situation);
// The Songs tab: Cancel (full screen or on a phone), source switch, display
// mode (tablet, regular width or compact mode) and theme (right in a compact
// width) outside the More list; the search bar full screen at regular width,
// else the search button; grid and list at regular width; preview mode.
PVMediaNavigationButtons songsNavigationButtons(const PVMediaNavigationSituation& situation);
// A video grid: Cancel (full screen or on a phone), source switch, display
// mode (tablet, regular width or compact mode) and theme (right in a compact
// width) outside the More list; grid and list full screen at regular width;
// preview mode last, with the camera (when one records movies) just before it.
PVMediaNavigationButtons videosNavigationButtons(const PVMediaNavigationSituation& situation, bool cameraAvailable);

}  // namespace mixlo
