// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVCHistorySessionExportOperation.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"

namespace mixlo {

inline constexpr const char* kPVCHistorySessionExporterErrorDomain = "PVCHistorySessionExporterErrorDomain";

// Writes a set's streamed tracks into a playlist of the signed-in user: a
// new one under a free name, or the playlist of an earlier export, after
// the last track that export covered. Its requests run on the main thread;
// it finishes (not executing) once the last of them settled. `playlist` and
// `error` are read once it finished.
class PVCHistorySessionSpotifyExportOperation : public PVCHistorySessionExportOperation {
    MIXLO_OBJECT(PVCHistorySessionSpotifyExportOperation)
public:
    PVCHistorySessionSpotifyExportOperation(Ref<Object> session, std::string playlistName,
                                            QOCSpotifySessionManager& manager);
    // Appends the tracks after `lastTrackIndex` to the playlist of `playlistURL`.
    PVCHistorySessionSpotifyExportOperation(Ref<Object> session, std::string playlistName,
                                            QOCSpotifySessionManager& manager, std::string playlistURL,
                                            std::int64_t lastTrackIndex);

    const std::string& playlistName() const { return playlistName_; }
    const std::string& playlistURL() const { return playlistURL_; }
    std::int64_t lastTrackIndex() const { return lastTrackIndex_; }
    // How many of the set's tracks the export may look at: the count when the
    // user asked, so entries added while it waits are left for the next one.
    // Negative: all of them.
    std::int64_t trackCountLimit() const { return trackCountLimit_; }
    void setTrackCountLimit(std::int64_t count) { trackCountLimit_ = count; }
    const std::vector<Ref<QOCSpotifyTrack>>& tracks() const { return tracks_; }
    const Ref<QOCSpotifyPlaylist>& playlist() const { return playlist_; }

    void exportSession() override;
    // The first of the user's playlists named exactly `name`.
    Ref<QOCSpotifyPlaylist> playlistWithName(const std::string& name) const;

private:
    void writePlaylist(std::vector<std::string> urls);
    void createPlaylist(const Ref<QOCSpotifyUser>& user);
    void addTracksTo(Ref<QOCSpotifyPlaylist> playlist);
    void fail(const Ref<Error>& error);
    void finish() { setExecuting(false); }

    std::string playlistName_;
    QOCSpotifySessionManager& manager_;
    std::string playlistURL_;
    std::int64_t lastTrackIndex_ = -1;
    std::int64_t trackCountLimit_ = -1;
    // Main thread, once the export runs.
    std::vector<Ref<QOCSpotifyTrack>> tracks_;
    Ref<QOCSpotifyList> playlists_;
    Ref<QOCSpotifyPlaylist> playlist_;
};

}  // namespace mixlo
