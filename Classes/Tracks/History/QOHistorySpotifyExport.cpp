// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOHistorySpotifyExport.h"

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Tracks/History/HistorySpotifyPlaylistExport.h"
#include "Classes/Tracks/QOTrack.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOHistorySpotifyExport, Object) {
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
    builder.mainThreadOnly();
}

Ref<QOHistorySpotifyExport> QOHistorySpotifyExport::sharedInstance() {
    return QOSingletonController::shared().sharedInstanceOf<QOHistorySpotifyExport>();
}

std::optional<std::string> QOHistorySpotifyExport::publicLinkForURI(const std::string& webPlayer,
                                                                    const std::string& uri) {
    // The one rule for the service's links, so an id holding "/" stays one segment here too.
    std::optional<Url> link = QOTrack::publicURLForSpotifyURL(Url{uri}, webPlayer);
    return link ? std::optional<std::string>(link->string) : std::nullopt;
}

QOCSpotifySessionManager& QOHistorySpotifyExport::manager() const {
    return manager_ ? *manager_ : QOCSpotifySessionManager::sharedManager();
}

bool QOHistorySpotifyExport::canSaveSessionsAsPlaylist() {
    return HistorySpotifyPlaylistExport::canSaveSessionsAsSpotifyPlaylist(manager());
}

bool QOHistorySpotifyExport::hasSavedPlaylist(Object& session) {
    auto* set = dynamic_cast<QOHistorySession*>(&session);
    return set && !HistorySpotifyPlaylistExport::savedSpotifyPlaylistURLForSession(*set).empty();
}

void QOHistorySpotifyExport::clearSavedPlaylistInfo(Object& session) {
    if (auto* set = dynamic_cast<QOHistorySession*>(&session))
        HistorySpotifyPlaylistExport::clearSavedSpotifyInfoForSession(*set);
}

bool QOHistorySpotifyExport::isSavingSession(const Object& session) {
    return HistorySpotifyPlaylistExport::isExportingSession(session);
}

void QOHistorySpotifyExport::saveSessionAsPlaylist(const Ref<Object>& session, Done done) {
    QOCSpotifySessionManager& manager = this->manager();
    HistorySpotifyPlaylistExport::saveSessionAsSpotifyPlaylist(
        session, manager, [&manager, done](Ref<QOCSpotifyPlaylist> playlist, Ref<Error> error) {
            if (!done) return;
            std::string link, name;
            if (!error && playlist) {
                const auto& configuration = manager.configuration();
                link = publicLinkForURI(configuration ? configuration->webPlayer : std::string(), playlist->uri())
                           .value_or(std::string());
                name = playlist->name();
            }
            done(link, name, error);
        });
}

}  // namespace mixlo
