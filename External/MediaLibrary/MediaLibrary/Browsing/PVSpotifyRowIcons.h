// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// What a group row of the streaming lists stands for, as far as its icon goes.
enum class PVSpotifyRowKind { Other, Artist, Playlist, StarredPlaylist, BrowseCategory, SavedSongs };

// Where the row is shown: a group's list (a drill-down, a tab's pane or the
// search), a browse category's folder, the Browse tree or the Playlists tree.
enum class PVSpotifyRowPlace { GroupList, BrowseFolder, BrowseTree, PlaylistsTree };

// The bundle images of a row; the highlighted one shows while the row is
// touched or selected.
struct PVSpotifyRowIcon {
    std::string image, highlightedImage;
    bool operator==(const PVSpotifyRowIcon&) const = default;
};

// A group list marks artists and playlists; a folder and the Browse tree
// mark categories and playlists (a folder, being a group list, artists too);
// the Playlists tree marks the saved songs, the starred list, playlists
// followed from the service's discover account (by `identifier`) and other
// playlists. Any other row keeps no icon.
std::optional<PVSpotifyRowIcon> spotifyRowIcon(PVSpotifyRowPlace place, PVSpotifyRowKind kind,
                                               std::string_view identifier = {});

}  // namespace mixlo
