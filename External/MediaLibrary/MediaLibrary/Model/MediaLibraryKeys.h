// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Notifications of the media library's model (default centre).
inline constexpr const char* kQUCMediaGroupChildGroupsDidChangeNotification =
    "QUCMediaGroupChildGroupsDidChangeNotification";
inline constexpr const char* kQUCMediaGroupMediaObjectsDidChangeNotification =
    "QUCMediaGroupMediaObjectsDidChangeNotification";
inline constexpr const char* kPVMediaAudioPlayerStateDidChangeNotification =
    "PVMediaAudioPlayerStateDidChangeNotification";
inline constexpr const char* kPVMediaDidUpdateMediaObjectExtendedInfoNotification =
    "PVMediaDidUpdateMediaObjectExtendedInfoNotification";

// The application's queue and running set as the library's rows mark them:
// one notice per added or removed track (userInfo "track"), or one update
// notice when the list changed as a whole.
inline constexpr const char* kPVMediaDidAddTrackToQueueNotification = "PVMediaDidAddTrackToQueueNotification";
inline constexpr const char* kPVMediaDidRemoveTrackFromQueueNotification = "PVMediaDidRemoveTrackFromQueueNotification";
inline constexpr const char* kPVMediaDidUpdateQueueNotification = "PVMediaDidUpdateQueueNotification";
inline constexpr const char* kPVMediaDidAddTrackToHistoryNotification = "PVMediaDidAddTrackToHistoryNotification";
inline constexpr const char* kPVMediaDidRemoveTrackFromHistoryNotification =
    "PVMediaDidRemoveTrackFromHistoryNotification";
inline constexpr const char* kPVMediaDidUpdateHistoryNotification = "PVMediaDidUpdateHistoryNotification";

// The userInfo key of a media-object change: the list set or inserted.
inline constexpr const char* kQUCMediaGroupInsertedKey = "inserted";

// Attribute keys of a media object.
inline constexpr const char* kQUCMediaObjectArtistAttribute = "artist";
inline constexpr const char* kQUCMediaObjectAlbumAttribute = "album";
inline constexpr const char* kQUCMediaObjectGenreAttribute = "genre";
inline constexpr const char* kQUCMediaObjectCommentsAttribute = "comments";
inline constexpr const char* kQUCMediaObjectKindAttribute = "kind";
inline constexpr const char* kQUCMediaObjectDurationAttribute = "duration";
inline constexpr const char* kQUCMediaObjectAddedDateAttribute = "addedDate";
inline constexpr const char* kQUCMediaObjectTrackNumberAttribute = "trackNumber";
inline constexpr const char* kQUCMediaObjectBitRateAttribute = "bitRate";
inline constexpr const char* kQUCMediaObjectSampleRateAttribute = "sampleRate";
inline constexpr const char* kQUCMediaObjectExplicitContentAttribute = "explicitContent";
inline constexpr const char* kQUCMediaObjectBpmAttribute = "bpm";
inline constexpr const char* kQUCMediaObjectKeyAttribute = "key";

// The user-defaults keys the library reads (the application registers their
// defaults and offers them in its settings).
// Musical keys sort around the circle of fifths rather than by number.
inline constexpr const char* kMXSortKeysInCircleOfFifth = "MXSortKeysInCircleOfFifth";
// Items that live only in the cloud stay out of the lists.
inline constexpr const char* kPVMediaHideiTunesMatchItems = "PVMediaHideiTunesMatchItems";

}  // namespace mixlo
