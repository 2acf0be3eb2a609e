// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class PVCEchonestMetadataManager;
class QUCSpotifyBrowseGroup;
class QUCSpotifyChartsGroup;
class QUCSpotifyMatchGroup;
class QUCSpotifyPlaylistsGroup;
class QUCSpotifyUserTracksGroup;

// The library's source for the streaming service, "spotify": the user's
// playlists, saved songs, the charts, a browse tree and Match as top-level
// groups, searches, and lookups of groups and tracks by identifier. It keeps
// no session state: every request goes through the session manager, and
// each group checks the session when it loads. Main thread.
class QUCSpotifySource : public QUCMediaSource {
    MIXLO_OBJECT(QUCSpotifySource)
public:
    // Over the process's session manager and tempo and key look-ups, which
    // are only reached when first needed.
    QUCSpotifySource();
    // Over `manager`, with look-ups of its own.
    explicit QUCSpotifySource(Ref<QOCSpotifySessionManager> manager);
    ~QUCSpotifySource() override;

    Dictionary groups() const override;
    const Ref<QUCSpotifyPlaylistsGroup>& playlistsGroup() const { return playlists_; }
    const Ref<QUCSpotifyUserTracksGroup>& userTracksGroup() const { return userTracks_; }
    const Ref<QUCSpotifyChartsGroup>& chartsGroup() const { return charts_; }
    const Ref<QUCSpotifyBrowseGroup>& browseGroup() const { return browse_; }
    const Ref<QUCSpotifyMatchGroup>& matchGroup() const { return match_; }

    const Ref<QOCSpotifySessionManager>& sessionManager() const;
    PVCEchonestMetadataManager& metadataManager() const;

    // A new group for a playlist, artist or album; nil for anything else.
    Ref<QUCMediaGroup> mediaGroupForSpotifyObject(const Ref<Object>& object);
    // A playlist group among the loaded playlists or browse tree, or the
    // saved songs; nil for anything else (nothing is loaded for it).
    Ref<QUCMediaGroup> mediaGroupForIdentifier(std::string_view identifier) override;
    // A track the session's cache holds; nothing is sent.
    Ref<QUCMediaObject> mediaObjectForIdentifier(std::string_view identifier) override;
    // A track URI's media object (loaded when not held); nil for other URIs.
    Promise<Ref<QUCMediaObject>> mediaObjectForURI(const Url& uri);
    // The block is called once, finished, with a results group (carrying the
    // error when the search failed). An empty query sends nothing.
    void searchMediaObjects(const std::string& text, SearchProgressBlock progressBlock) override;

private:
    mutable Ref<QOCSpotifySessionManager> manager_;
    std::unique_ptr<PVCEchonestMetadataManager> ownMetadata_;
    Ref<QUCSpotifyPlaylistsGroup> playlists_;
    Ref<QUCSpotifyUserTracksGroup> userTracks_;
    Ref<QUCSpotifyChartsGroup> charts_;
    Ref<QUCSpotifyBrowseGroup> browse_;
    Ref<QUCSpotifyMatchGroup> match_;
};

}  // namespace mixlo
