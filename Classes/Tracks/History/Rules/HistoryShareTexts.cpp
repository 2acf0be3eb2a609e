// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/Rules/HistoryShareTexts.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

// The device the set was mixed on, as the share texts name it.
constexpr const char* kDeviceName = "iPhone";

// Names are the user's or the service's text: in the mail's HTML they are shown, never markup.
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

// `prefix` names the table's keys: prefix + "Subject", "MsgTwitter", "MsgFacebook", "MsgMessage", "MsgMail".
HistoryShareTexts shareTexts(const std::string& prefix, const std::string& link, const std::string& title) {
    HistoryShareTexts share;
    share.link = link;
    share.subject = localizedString(prefix + "Subject");
    for (const auto& [destination, suffix] :
         {std::pair{HistoryShareTexts::kTwitter, "MsgTwitter"}, std::pair{HistoryShareTexts::kFacebook, "MsgFacebook"},
          std::pair{HistoryShareTexts::kMessage, "MsgMessage"}})
        share.texts.emplace_back(destination, formatString(localizedString(prefix + suffix), {title, kDeviceName}));
    share.texts.emplace_back(HistoryShareTexts::kMail,
                             formatString("<html><body>%@</body></html>",
                                          {formatString(localizedString(prefix + "MsgMail"),
                                                        {escapedForHTML(link), escapedForHTML(title), kDeviceName})}));
    return share;
}

}  // namespace

std::string HistoryShareTexts::textFor(std::string_view destination) const {
    for (const auto& [name, text] : texts)
        if (name == destination) return text;
    return {};
}

HistoryShareTexts historyPlaylistShareTexts(const std::string& link, const std::optional<std::string>& name) {
    const std::string title = name ? *name : localizedString("Unknown");
    HistoryShareTexts share = shareTexts("spotifySharePlaylist", link, title);
    share.analyticsParameters = Dictionary{{"Kind", Value("Playlist")}, {"Playlist Title", Value(title)}};
    return share;
}

HistoryShareTexts historyTrackShareTexts(const std::string& link, const std::string& name, const std::string& artist) {
    std::string title = localizedString("Unknown");
    if (!name.empty() && !artist.empty())
        title = formatString(localizedString("spotifyShareTrackTitle"), {name, artist});
    else if (!name.empty())
        title = name;
    HistoryShareTexts share = shareTexts("spotifyShareTrack", link, title);
    share.analyticsParameters = Dictionary{{"Kind", Value("Track")}, {"Track Title", Value(title)}};
    return share;
}

}  // namespace mixlo
