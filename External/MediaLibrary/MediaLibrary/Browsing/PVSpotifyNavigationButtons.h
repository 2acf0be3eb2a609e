// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaNavigationButtons.h"

namespace mixlo {

// The streaming source's bars.
enum class PVSpotifyTab { Playlists, Browse, Charts };

// A streaming list (a drill-down or a tab's content pane): nothing on the
// left; the search bar at a regular width, else the search button and the
// preview mode while pre-cueing. A list that hides the standard items (the
// search results and what is pushed from them) gets none.
PVMediaNavigationButtons spotifyGroupNavigationButtons(const PVMediaNavigationSituation& situation, bool standardItems);
// Playlists, Browse and Charts: Cancel (full screen or on a phone), the
// search bar full screen at a regular width or else the search button, grid
// and list at a regular width (Playlists and Browse follow them with the
// preview mode), then outside the More list the source switch, the display
// mode (tablet, regular width or compact mode) and the theme (right at a
// compact width, else left). Charts puts the preview mode last, also in the More list.
PVMediaNavigationButtons spotifyTabNavigationButtons(const PVMediaNavigationSituation& situation, PVSpotifyTab tab);
// Match: Cancel, source switch, display mode and theme (left at a regular
// width) outside the More list; search (the bar full screen at a regular
// width), the theme at a compact width and the preview mode on the right.
PVMediaNavigationButtons spotifyMatchNavigationButtons(const PVMediaNavigationSituation& situation);

}  // namespace mixlo
