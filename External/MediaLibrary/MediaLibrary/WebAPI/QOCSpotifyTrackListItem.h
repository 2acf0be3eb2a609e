// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrack.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

namespace mixlo {

// A track as a playlist or the saved tracks list it: when and by whom it was
// added and its position in the whole list. It answers its track's id, URI
// and name, so lists of items compare and show like lists of tracks.
class QOCSpotifyTrackListItem : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyTrackListItem)
public:
    // From an "items" entry and the track built from its "track".
    static Ref<QOCSpotifyTrackListItem> fromJSON(const nlohmann::json& entry, Ref<QOCSpotifyTrack> track);
    // "yyyy-MM-ddTHH:mm:ssZ" in UTC as seconds since 1970; nothing for any other form.
    static std::optional<double> parseDate(const std::string& text);

    const Ref<QOCSpotifyTrack>& track() const { return track_; }
    std::optional<double> addedAt() const { return addedAt_; }
    const Ref<QOCSpotifyUser>& addedBy() const { return addedBy_; }
    std::int64_t position() const;
    void setPosition(std::int64_t position);

private:
    Ref<QOCSpotifyTrack> track_;
    std::optional<double> addedAt_;
    Ref<QOCSpotifyUser> addedBy_;
    std::int64_t position_ = 0;
};

}  // namespace mixlo
