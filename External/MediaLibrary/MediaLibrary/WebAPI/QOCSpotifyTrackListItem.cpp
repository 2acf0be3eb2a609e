// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrackListItem.h"

#include <cstdio>
#include <ctime>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyTrackListItem, QOCSpotifyObject) {
    builder.property("track", &QOCSpotifyTrackListItem::track).property("position", &QOCSpotifyTrackListItem::position);
}

Ref<QOCSpotifyTrackListItem> QOCSpotifyTrackListItem::fromJSON(const nlohmann::json& entry,
                                                               Ref<QOCSpotifyTrack> track) {
    if (!track) return nullptr;
    auto item = make<QOCSpotifyTrackListItem>();
    item->fillAbsentFrom(nlohmann::json{{"id", track->id()}, {"uri", track->uri()}, {"name", track->name()}});
    item->track_ = std::move(track);
    if (auto added = normalisedString(entry, "added_at")) item->addedAt_ = parseDate(*added);
    if (const nlohmann::json* by = normalisedValue(entry, "added_by")) item->addedBy_ = QOCSpotifyUser::fromJSON(*by);
    return item;
}

std::optional<double> QOCSpotifyTrackListItem::parseDate(const std::string& text) {
    if (text.size() != 20) return std::nullopt;
    static const char pattern[] = "dddd-dd-ddTdd:dd:ddZ";
    for (std::size_t i = 0; i < text.size(); ++i)
        if (pattern[i] == 'd' ? !(text[i] >= '0' && text[i] <= '9') : text[i] != pattern[i]) return std::nullopt;
    std::tm t{};
    std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &t.tm_year, &t.tm_mon, &t.tm_mday, &t.tm_hour, &t.tm_min,
                &t.tm_sec);
    if (t.tm_mon < 1 || t.tm_mon > 12 || t.tm_mday < 1 || t.tm_mday > 31 || t.tm_hour > 23 || t.tm_min > 59 ||
        t.tm_sec > 60)
        return std::nullopt;
    t.tm_year -= 1900;
    t.tm_mon -= 1;
    return static_cast<double>(::timegm(&t));
}

std::int64_t QOCSpotifyTrackListItem::position() const {
    std::lock_guard lock(mutex_);
    return position_;
}

void QOCSpotifyTrackListItem::setPosition(std::int64_t position) {
    std::lock_guard lock(mutex_);
    position_ = position;
}

}  // namespace mixlo
