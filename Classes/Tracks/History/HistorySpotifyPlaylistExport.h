// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "Classes/Tracks/History/QOHistorySession.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCHistorySessionSpotifyExportOperation.h"

namespace mixlo {

inline constexpr const char* kHistorySpotifyURLKey = "spotifyURL";
inline constexpr const char* kHistorySpotifyLastTrackIndexKey = "spotifyLastTrackIndex";
// An export that ended with neither an error nor a playlist: nobody was signed in.
inline constexpr std::int64_t kHistorySpotifyExportNotSignedIn = 1;

// Saves sets as playlists of the streaming service, one export at a time.
// A set remembers its playlist and how far it was written, so a later save
// appends only what came after. Main thread.
class HistorySpotifyPlaylistExport {
public:
    using Callback = std::function<void(Ref<QOCSpotifyPlaylist>, Ref<Error>)>;

    static OperationQueue& exportQueue();
    static bool canSaveSessionsAsSpotifyPlaylist(QOCSpotifySessionManager& manager);
    // The set's name without surrounding white space, "Unnamed Playlist" when
    // nothing is left, cut to 255 UTF-16 units (never inside a character).
    static std::string playlistNameForSessionName(const std::string& name);
    static std::string savedSpotifyPlaylistURLForSession(QOHistorySession& session);
    static std::int64_t savedSpotifyPlaylistLastTrackIndexForSession(QOHistorySession& session);
    static void clearSavedSpotifyInfoForSession(QOHistorySession& session);
    // Whether an export of the set waits on the queue or runs.
    static bool isExportingSession(const Object& session);

    // Writes the set's streamed tracks after the last saved one; on success the
    // set remembers the playlist and the track count at the moment of asking
    // (tracks added while it runs go with the next save, and are not written
    // by this one). An export that found nobody signed in fails with
    // "PVCHistorySessionExporterErrorDomain" 1. `callback` (main thread) is
    // not called for a cancelled export.
    // Nil for an object that is not a set.
    static Ref<PVCHistorySessionSpotifyExportOperation> saveSessionAsSpotifyPlaylist(Ref<Object> session,
                                                                                     QOCSpotifySessionManager& manager,
                                                                                     Callback callback);
};

}  // namespace mixlo
