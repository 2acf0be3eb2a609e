// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The streaming source's identifier, and the keys, group types and
// identifier prefixes its groups and screens share. Every type shares one
// prefix, so a playlists type begins with the playlist type.
inline constexpr const char* QUCSpotifySourceIdentifier = "spotify";
#define MIXLO_SPOTIFY_TYPE(kind) "com.spotify." kind
inline constexpr const char* QUCSpotifyPlaylistsTypeIdentifier = MIXLO_SPOTIFY_TYPE("Playlists");
inline constexpr const char* QUCSpotifyChartsTypeIdentifier = MIXLO_SPOTIFY_TYPE("Charts");
inline constexpr const char* QUCSpotifyUserTracksTypeIdentifier = MIXLO_SPOTIFY_TYPE("UserTracks");
inline constexpr const char* QUCSpotifyBrowseTypeIdentifier = MIXLO_SPOTIFY_TYPE("Browse");
inline constexpr const char* QUCSpotifyBrowseStaticCategoryTypeIdentifier = MIXLO_SPOTIFY_TYPE("BrowseStaticCategory");
inline constexpr const char* QUCSpotifyMatchTypeIdentifier = MIXLO_SPOTIFY_TYPE("Match");
inline constexpr const char* QUCSpotifyPlaylistTypeIdentifier = MIXLO_SPOTIFY_TYPE("Playlist");
inline constexpr const char* QUCSpotifyStarredPlaylistTypeIdentifier = MIXLO_SPOTIFY_TYPE("StarredPlaylist");
inline constexpr const char* QUCSpotifyTracksTypeIdentifier = MIXLO_SPOTIFY_TYPE("Tracks");
inline constexpr const char* QUCSpotifyArtistsTypeIdentifier = MIXLO_SPOTIFY_TYPE("Artists");
inline constexpr const char* QUCSpotifyAlbumsTypeIdentifier = MIXLO_SPOTIFY_TYPE("Albums");
inline constexpr const char* QUCSpotifyTopTracksTypeIdentifier = MIXLO_SPOTIFY_TYPE("TopTracks");
inline constexpr const char* QUCSpotifyAlbumTypeIdentifier = MIXLO_SPOTIFY_TYPE("Album");
inline constexpr const char* QUCSpotifyArtistTypeIdentifier = MIXLO_SPOTIFY_TYPE("Artist");
inline constexpr const char* QUCSpotifySearchResultsTypeIdentifier = MIXLO_SPOTIFY_TYPE("SearchResults");
#undef MIXLO_SPOTIFY_TYPE

// The fixed playlist the Charts group shows.
inline constexpr const char* QUCSpotifyChartsPlaylistURI = "spotify:user:spotify:playlist:4hOKQuZbraPDIfaGbM3lKI";

}  // namespace mixlo
