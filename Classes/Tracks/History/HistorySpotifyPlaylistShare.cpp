// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistorySpotifyPlaylistShare.h"

#include "Classes/Tracks/History/Rules/HistoryShareTexts.h"
#include "Classes/Tracks/QOTrack.h"

namespace mixlo {

std::optional<HistorySpotifyPlaylistShareItems> HistorySpotifyPlaylistShareItems::forSpotifyURL(
    const Url& playlistURI, const std::optional<std::string>& name, const std::string& webPlayer) {
    std::optional<Url> link = QOTrack::publicURLForSpotifyURL(playlistURI, webPlayer);
    if (!link) return std::nullopt;
    const HistoryShareTexts share = historyPlaylistShareTexts(link->string, name);
    HistorySpotifyPlaylistShareItems items;
    items.link = *link;
    items.subject = share.subject;
    for (const auto& [destination, text] : share.texts) items.texts[destination] = text;
    items.analyticsParameters = share.analyticsParameters;
    return items;
}

void HistorySpotifyPlaylistShareItems::shareSession(Ref<Object> session, QOCSpotifySessionManager& manager, Done done) {
    const std::string webPlayer = manager.configuration() ? manager.configuration()->webPlayer : std::string();
    auto operation = HistorySpotifyPlaylistExport::saveSessionAsSpotifyPlaylist(
        std::move(session), manager, [done, webPlayer](Ref<QOCSpotifyPlaylist> playlist, Ref<Error> error) {
            if (error || !playlist) {
                done(std::nullopt, error);
                return;
            }
            done(forSpotifyURL(Url{playlist->uri()}, playlist->name(), webPlayer), nullptr);
        });
    if (!operation) done(std::nullopt, nullptr);
}

}  // namespace mixlo
