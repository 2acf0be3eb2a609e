// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/HistorySpotifyPlaylistShare.h"

#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

// The device the set was mixed on, as the share texts name it.
constexpr const char* kDeviceName = "iPhone";

// A set's name is the user's text: in the mail's HTML it is shown, never markup.
std::string escapedForHTML(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        case '\'':
            out += "&#39;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

}  // namespace

std::optional<HistorySpotifyPlaylistShareItems> HistorySpotifyPlaylistShareItems::forSpotifyURL(
    const Url& playlistURI, const std::optional<std::string>& name, const std::string& webPlayer) {
    std::optional<Url> link = QOTrack::publicURLForSpotifyURL(playlistURI, webPlayer);
    if (!link) return std::nullopt;
    const std::string title = name ? *name : localizedString("Unknown");
    HistorySpotifyPlaylistShareItems items;
    items.link = *link;
    items.subject = localizedString("spotifySharePlaylistSubject");
    for (const auto& [destination, key] : {std::pair{kTwitter, "spotifySharePlaylistMsgTwitter"},
                                           std::pair{kFacebook, "spotifySharePlaylistMsgFacebook"},
                                           std::pair{kMessage, "spotifySharePlaylistMsgMessage"}})
        items.texts[destination] = formatString(localizedString(key), {title, kDeviceName});
    items.texts[kMail] =
        formatString("<html><body>%@</body></html>",
                     {formatString(localizedString("spotifySharePlaylistMsgMail"),
                                   {escapedForHTML(link->string), escapedForHTML(title), kDeviceName})});
    items.analyticsParameters = Dictionary{{"Kind", Value("Playlist")}, {"Playlist Title", Value(title)}};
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
