// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVSpotifyRowIcons.h"

namespace mixlo {

namespace {

constexpr std::string_view kDiscoverAccount = "spotify:user:spotifydiscover";

PVSpotifyRowIcon icon(const char* name) {
    const std::string image = std::string("MediaLibrary.bundle/") + name;
    return {image, image + "-selected"};
}

std::optional<PVSpotifyRowIcon> groupListIcon(PVSpotifyRowKind kind) {
    if (kind == PVSpotifyRowKind::Artist) return icon("list-artist");
    if (kind == PVSpotifyRowKind::Playlist) return icon("list-playlist");
    return std::nullopt;
}

std::optional<PVSpotifyRowIcon> browseIcon(PVSpotifyRowKind kind) {
    if (kind == PVSpotifyRowKind::BrowseCategory) return icon("list-playlist-collection");
    if (kind == PVSpotifyRowKind::Playlist) return icon("list-playlist");
    return std::nullopt;
}

}  // namespace

std::optional<PVSpotifyRowIcon> spotifyRowIcon(PVSpotifyRowPlace place, PVSpotifyRowKind kind,
                                               std::string_view identifier) {
    switch (place) {
    case PVSpotifyRowPlace::GroupList:
        return groupListIcon(kind);
    case PVSpotifyRowPlace::BrowseFolder:
        // A folder is a group list first; its own icons come on top.
        if (auto own = browseIcon(kind)) return own;
        return groupListIcon(kind);
    case PVSpotifyRowPlace::BrowseTree:
        return browseIcon(kind);
    case PVSpotifyRowPlace::PlaylistsTree:
        if (kind == PVSpotifyRowKind::SavedSongs) return icon("list-song");
        if (kind == PVSpotifyRowKind::StarredPlaylist) return icon("list-starred");
        if (kind != PVSpotifyRowKind::Playlist) return std::nullopt;
        return icon(identifier.find(kDiscoverAccount) != std::string_view::npos ? "list-discover-spotify"
                                                                                : "list-playlist");
    }
    return std::nullopt;
}

}  // namespace mixlo
