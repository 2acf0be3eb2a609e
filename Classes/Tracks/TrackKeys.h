// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

// Attribute keys of a track; the archive, the history and the data
// libraries store them, so they are kept verbatim.
inline constexpr const char* kTrackPersistentIDKey = "Persistent ID";
inline constexpr const char* kTrackMediaObjectKey = "mediaObject";
inline constexpr const char* kTrackURLBookmarkDataKey = "URL Bookmark Data";
inline constexpr const char* kTrackNameKey = "Name";
inline constexpr const char* kTrackArtistKey = "Artist";
inline constexpr const char* kTrackAlbumKey = "Album";
inline constexpr const char* kTrackDurationKey = "Duration";
inline constexpr const char* kTrackMediaTypeKey = "mediaType";
inline constexpr const char* kTrackPlaybackStartTimeKey = "Playback Start Time";
inline constexpr const char* kTrackPlaybackDeckNumberKey = "Playback Deck Number";
inline constexpr const char* kTrackArchivedObjectKey = "Archived Object";
inline constexpr const char* kTrackBPMKey = "BPM";
inline constexpr const char* kTrackAssetURLKey = "assetURL";
inline constexpr const char* kTrackAssetExportErrorKey = "assetExportError";
inline constexpr const char* kTrackShowLoadingErrorKey = "showLoadingError";
inline constexpr const char* kTrackMediaTypeRequestedKey = "mediaTypeRequested";
inline constexpr const char* kTrackVideoURLKey = "videoURL";
inline constexpr const char* kTrackURLKey = "URL";
inline constexpr const char* kTrackArtworkImageKey = "artworkImage";
inline constexpr const char* kTrackFilenameKey = "filename";
inline constexpr const char* kTrackArtworkNameKey = "artworkName";

// Media-type bits: the low byte stands for audio, the second for video.
inline constexpr std::uint32_t kTrackMediaTypeAudio = 0x00FF;
inline constexpr std::uint32_t kTrackMediaTypeVideo = 0xFF00;
// A request for whatever the track has.
inline constexpr std::uint32_t kTrackMediaTypeAny = 0xFFFFFFFFu;

}  // namespace mixlo
