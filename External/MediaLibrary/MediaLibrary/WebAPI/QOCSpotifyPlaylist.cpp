// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyPlaylist, QOCSpotifyObject) { builder.property("owner", &QOCSpotifyPlaylist::owner); }

Ref<QOCSpotifyPlaylist> QOCSpotifyPlaylist::fromJSON(const nlohmann::json& object) {
    auto playlist = make<QOCSpotifyPlaylist>();
    playlist->fillAbsentFrom(object);
    return playlist;
}

void QOCSpotifyPlaylist::fillAbsentFieldsLocked(const nlohmann::json& object) {
    QOCSpotifyObject::fillAbsentFieldsLocked(object);
    if (!owner_) {
        if (const nlohmann::json* owner = normalisedValue(object, "owner")) owner_ = QOCSpotifyUser::fromJSON(*owner);
    }
    if (!collaborative_) {
        if (const nlohmann::json* value = normalisedValue(object, "collaborative"); value && value->is_boolean())
            collaborative_ = value->get<bool>();
    }
}

Ref<QOCSpotifyUser> QOCSpotifyPlaylist::owner() const {
    std::lock_guard lock(mutex_);
    return owner_;
}

bool QOCSpotifyPlaylist::isCollaborative() const {
    std::lock_guard lock(mutex_);
    return collaborative_.value_or(false);
}

}  // namespace mixlo
