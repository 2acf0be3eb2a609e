// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/PVCHistorySessionSpotifyExportOperation.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCHistorySessionSpotifyExportOperation, PVCHistorySessionExportOperation) {}

PVCHistorySessionSpotifyExportOperation::PVCHistorySessionSpotifyExportOperation(Ref<Object> session,
                                                                                 std::string playlistName,
                                                                                 QOCSpotifySessionManager& manager)
    : PVCHistorySessionExportOperation(std::move(session)), playlistName_(std::move(playlistName)), manager_(manager) {}

PVCHistorySessionSpotifyExportOperation::PVCHistorySessionSpotifyExportOperation(Ref<Object> session,
                                                                                 std::string playlistName,
                                                                                 QOCSpotifySessionManager& manager,
                                                                                 std::string playlistURL,
                                                                                 std::int64_t lastTrackIndex)
    : PVCHistorySessionSpotifyExportOperation(std::move(session), std::move(playlistName), manager) {
    playlistURL_ = std::move(playlistURL);
    lastTrackIndex_ = lastTrackIndex;
}

void PVCHistorySessionSpotifyExportOperation::exportSession() {
    setExecuting(true);
    PVMediaHistorySession* session = historySession();
    const std::vector<Ref<Object>> all = session ? session->historySessionTracks() : std::vector<Ref<Object>>();
    const std::size_t first = lastTrackIndex_ < 0 ? 0 : static_cast<std::size_t>(lastTrackIndex_) + 1;
    const std::size_t end = trackCountLimit_ < 0 ? all.size()
                                                 : std::min(all.size(), static_cast<std::size_t>(trackCountLimit_));
    std::vector<std::string> urls;
    for (std::size_t i = first; i < end; ++i) {
        const Value url = all[i]->valueForKey("URL");
        if (url.kind() == Value::Kind::URL && url.urlValue().scheme() == "spotify")
            urls.push_back(url.urlValue().string);
    }
    setTotalUnitCount(static_cast<std::int64_t>(urls.size()));
    Ref<PVCHistorySessionSpotifyExportOperation> self(this);
    // The web API lives on the main thread.
    RunLoop::main().dispatchAsync([self, urls = std::move(urls)]() mutable {
        if (!urls.empty() || (self->lastTrackIndex_ >= 0 && self->playlistURL_.empty()))
            return self->writePlaylist(std::move(urls));
        if (self->lastTrackIndex_ < 0) {
            Ref<Error> none =
                Error::make(kPVCHistorySessionExporterErrorDomain, 0, localizedString("HistorySpotifyExportNoTracks"));
            none->setFailureReason(localizedString("HistorySpotifyExportNoTracksInfo"));
            self->setError(none);
            return self->finish();
        }
        // Nothing new: the playlist of the earlier export is still the answer.
        QOCSpotifyPlaylist::playlistForURL(self->manager_, self->playlistURL_)
            .then([self](const Ref<QOCSpotifyPlaylist>& playlist) { self->playlist_ = playlist; })
            .catchError([self](const Ref<Error>& error) { self->setError(error); })
            .always([self] { self->finish(); });
    });
}

void PVCHistorySessionSpotifyExportOperation::fail(const Ref<Error>& error) {
    // A cancelled export reports nothing.
    if (!isCancelled()) setError(error);
    finish();
}

void PVCHistorySessionSpotifyExportOperation::writePlaylist(std::vector<std::string> urls) {
    Ref<PVCHistorySessionSpotifyExportOperation> self(this);
    QOCSpotifyTrack::tracksForURLs(manager_, urls)
        .then([self](const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
            self->tracks_ = tracks;
            const Ref<QOCSpotifySession>& session = self->manager_.session();
            Ref<QOCSpotifyUser> user = session ? session->user() : nullptr;
            if (self->isCancelled() || !user) return self->finish();  // no user: nothing found, nothing made
            QOCSpotifyListing listing = user->playlists(self->manager_);
            self->playlists_ = listing.list;
            listing.allPages
                .then([self, user](const Nothing&) {
                    if (self->isCancelled()) return self->finish();
                    if (!self->playlistURL_.empty())
                        for (const auto& item : self->playlists_->items())
                            if (item->uri() == self->playlistURL_)
                                return self->addTracksTo(dynamic_cast<QOCSpotifyPlaylist*>(item.get()));
                    self->createPlaylist(user);  // none yet, or the earlier one is gone
                })
                .catchError([self](const Ref<Error>& error) { self->fail(error); });
        })
        .catchError([self](const Ref<Error>& error) { self->fail(error); });
}

Ref<QOCSpotifyPlaylist> PVCHistorySessionSpotifyExportOperation::playlistWithName(const std::string& name) const {
    if (!playlists_) return nullptr;
    for (const auto& item : playlists_->items())
        if (auto* playlist = dynamic_cast<QOCSpotifyPlaylist*>(item.get()); playlist && playlist->name() == name)
            return Ref<QOCSpotifyPlaylist>(playlist);
    return nullptr;
}

void PVCHistorySessionSpotifyExportOperation::createPlaylist(const Ref<QOCSpotifyUser>& user) {
    std::string name = playlistName_;
    for (int suffix = 2; playlistWithName(name); ++suffix) name = playlistName_ + " " + std::to_string(suffix);
    Ref<PVCHistorySessionSpotifyExportOperation> self(this);
    user->createPlaylistWithName(manager_, name)
        .then([self](const Ref<QOCSpotifyPlaylist>& playlist) { self->addTracksTo(playlist); })
        .catchError([self](const Ref<Error>& error) { self->fail(error); });
}

void PVCHistorySessionSpotifyExportOperation::addTracksTo(Ref<QOCSpotifyPlaylist> playlist) {
    playlist_ = playlist;
    if (isCancelled() || !playlist) return finish();
    if (tracks_.empty()) return finish();
    Ref<PVCHistorySessionSpotifyExportOperation> self(this);
    playlist->addTracks(manager_, tracks_)
        .then([self](const Nothing&) {
            self->completeUnit(std::nullopt);
            self->finish();
        })
        .catchError([self](const Ref<Error>& error) { self->fail(error); });
}

}  // namespace mixlo
