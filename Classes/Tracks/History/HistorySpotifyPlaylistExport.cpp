// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistorySpotifyPlaylistExport.h"

#include <set>

#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

constexpr std::size_t kMaxNameUnits = 255;

// One export at a time, for the whole process.
struct ExportQueue {
    OperationQueue queue{1};
};

// The sets whose export waits or runs (main thread).
std::set<const Object*>& sessionsInFlight() {
    static std::set<const Object*> sessions;
    return sessions;
}

bool isWhiteSpace(unsigned char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

OperationQueue& HistorySpotifyPlaylistExport::exportQueue() { return SharedInstance<ExportQueue>::get().queue; }

bool HistorySpotifyPlaylistExport::canSaveSessionsAsSpotifyPlaylist(QOCSpotifySessionManager& manager) {
    return manager.isSessionValid();
}

std::string HistorySpotifyPlaylistExport::playlistNameForSessionName(const std::string& name) {
    std::size_t begin = 0, end = name.size();
    while (begin < end && isWhiteSpace(static_cast<unsigned char>(name[begin]))) ++begin;
    while (end > begin && isWhiteSpace(static_cast<unsigned char>(name[end - 1]))) --end;
    const std::string trimmed = name.substr(begin, end - begin);
    if (trimmed.empty()) return localizedString("Unnamed Playlist");
    std::size_t units = 0, at = 0;
    while (at < trimmed.size()) {
        std::size_t length = utf8SequenceLength(std::string_view(trimmed).substr(at));
        if (length == 0) length = 1;  // a stray byte counts as one unit
        const std::size_t width = length == 4 ? 2 : 1;
        if (units + width > kMaxNameUnits) return trimmed.substr(0, at);
        units += width;
        at += length;
    }
    return trimmed;
}

std::string HistorySpotifyPlaylistExport::savedSpotifyPlaylistURLForSession(QOHistorySession& session) {
    const Value url = session.attributeForKey(kHistorySpotifyURLKey);
    return url.kind() == Value::Kind::String ? url.stringValue() : std::string();
}

std::int64_t HistorySpotifyPlaylistExport::savedSpotifyPlaylistLastTrackIndexForSession(QOHistorySession& session) {
    const Value index = session.attributeForKey(kHistorySpotifyLastTrackIndexKey);
    return index.isNumber() && index.kind() != Value::Kind::Bool ? index.int64Value() : -1;
}

bool HistorySpotifyPlaylistExport::isExportingSession(const Object& session) {
    return sessionsInFlight().count(&session) > 0;
}

void HistorySpotifyPlaylistExport::clearSavedSpotifyInfoForSession(QOHistorySession& session) {
    session.setAttribute(Value(), kHistorySpotifyURLKey);
    session.setAttribute(Value(), kHistorySpotifyLastTrackIndexKey);
}

Ref<PVCHistorySessionSpotifyExportOperation> HistorySpotifyPlaylistExport::saveSessionAsSpotifyPlaylist(
    Ref<Object> object, QOCSpotifySessionManager& manager, Callback callback) {
    auto* session = dynamic_cast<QOHistorySession*>(object.get());
    if (!session) return nullptr;
    const std::string name = playlistNameForSessionName(session->name());
    const std::string url = savedSpotifyPlaylistURLForSession(*session);
    const std::int64_t lastIndex = url.empty() ? -1 : savedSpotifyPlaylistLastTrackIndexForSession(*session);
    // The count now: entries added while the export runs are written next time.
    const auto count = static_cast<std::int64_t>(session->historySessionTracks().size());
    const std::int64_t covered = count - 1;
    auto operation = url.empty() || lastIndex < 0
                         ? make<PVCHistorySessionSpotifyExportOperation>(object, name, manager)
                         : make<PVCHistorySessionSpotifyExportOperation>(object, name, manager, url, lastIndex);
    operation->setTrackCountLimit(count);
    sessionsInFlight().insert(object.get());
    // The queue lets the operation go once it finished; its completion,
    // posted once and then dropped, keeps it until it ran.
    operation->setCompletionBlock([op = operation, object, session, covered, callback] {
        sessionsInFlight().erase(object.get());
        if (op->isCancelled()) return;
        Ref<Error> error = op->error();
        Ref<QOCSpotifyPlaylist> playlist = op->playlist();
        if (!error && playlist && !playlist->uri().empty()) {
            session->setAttribute(Value(playlist->uri()), kHistorySpotifyURLKey);
            session->setAttribute(Value(covered), kHistorySpotifyLastTrackIndexKey);
        } else if (!error) {
            // Nothing was written and nothing failed: the session ended before the export ran.
            error = Error::make(kPVCHistorySessionExporterErrorDomain, kHistorySpotifyExportNotSignedIn,
                                localizedString("spotifySessionNotAvailableMsg"));
            playlist = nullptr;
        }
        if (callback) callback(playlist, error);
    });
    exportQueue().addOperation(operation);
    return operation;
}

}  // namespace mixlo
