// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>

#include "Classes/Tracks/History/HistorySpotifyPlaylistExport.h"

namespace mixlo {

// What sharing a set's playlist offers a share sheet: the playlist's public
// link, a subject, a text for each kind of destination and the usage-event
// parameters. The sheet itself belongs to the screens. Main thread.
struct HistorySpotifyPlaylistShareItems {
    static constexpr const char* kTwitter = "twitter";
    static constexpr const char* kFacebook = "facebook";
    static constexpr const char* kMessage = "message";
    static constexpr const char* kMail = "mail";  // HTML

    Url link;
    std::string subject;
    std::map<std::string, std::string> texts;  // by destination
    Dictionary analyticsParameters;

    // None when the address has no public link. A nil name is "Unknown".
    static std::optional<HistorySpotifyPlaylistShareItems> forSpotifyURL(const Url& playlistURI,
                                                                         const std::optional<std::string>& name,
                                                                         const std::string& webPlayer);
    // Saves the set as a playlist first (see HistorySpotifyPlaylistExport);
    // `done` gets the items of the written playlist, or the error.
    using Done = std::function<void(std::optional<HistorySpotifyPlaylistShareItems>, Ref<Error>)>;
    static void shareSession(Ref<Object> session, QOCSpotifySessionManager& manager, Done done);
};

}  // namespace mixlo
