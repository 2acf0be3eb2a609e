// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "Classes/Tracks/History/Rules/HistoryPlaylistExportBackend.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class QOCSpotifySessionManager;

// The deck's history panel's way to the streaming playlist export, reached
// by class name: saves a set through the signed-in session and answers the
// playlist's public link. The process's session manager unless one is given
// (not retained; it outlives this object). Main thread.
class QOHistorySpotifyExport : public Object, public HistoryPlaylistExportBackend {
    MIXLO_OBJECT(QOHistorySpotifyExport)
public:
    QOHistorySpotifyExport() = default;
    explicit QOHistorySpotifyExport(QOCSpotifySessionManager& manager) : manager_(&manager) {}
    static Ref<QOHistorySpotifyExport> sharedInstance();

    // The web player's address of a service URI of at least three
    // colon-separated parts ("scheme:kind:id" → "<webPlayer>/kind/id"), each
    // part one encoded path segment.
    static std::optional<std::string> publicLinkForURI(const std::string& webPlayer, const std::string& uri);

    bool canSaveSessionsAsPlaylist() override;
    bool hasSavedPlaylist(Object& session) override;
    void clearSavedPlaylistInfo(Object& session) override;
    void saveSessionAsPlaylist(const Ref<Object>& session, Done done) override;
    bool isSavingSession(const Object& session) override;

private:
    QOCSpotifySessionManager& manager() const;

    QOCSpotifySessionManager* manager_ = nullptr;
};

}  // namespace mixlo
