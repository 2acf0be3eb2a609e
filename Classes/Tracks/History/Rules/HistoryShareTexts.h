// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// What a share sheet offers for a set's playlist or a streamed track: its
// public link, a subject, a ready-made text for each destination (in the
// order a sheet lists them; the mail's is HTML, the title and link escaped
// in it) and the usage-event parameters. The texts come from the string
// table, filled with the title and the device name.
struct HistoryShareTexts {
    static constexpr const char* kTwitter = "twitter";
    static constexpr const char* kFacebook = "facebook";
    static constexpr const char* kMessage = "message";
    static constexpr const char* kMail = "mail";  // HTML

    std::string link;
    std::string subject;
    std::vector<std::pair<std::string, std::string>> texts;  // destination, text
    Dictionary analyticsParameters;

    // The text for `destination` (empty when none).
    std::string textFor(std::string_view destination) const;
};

// A set saved as a playlist: the playlist's name, "Unknown" when none.
HistoryShareTexts historyPlaylistShareTexts(const std::string& link, const std::optional<std::string>& name);
// A streamed track: "spotifyShareTrackTitle" filled with the name and the
// artist when both exist, else the name, else "Unknown".
HistoryShareTexts historyTrackShareTexts(const std::string& link, const std::string& name, const std::string& artist);

}  // namespace mixlo
