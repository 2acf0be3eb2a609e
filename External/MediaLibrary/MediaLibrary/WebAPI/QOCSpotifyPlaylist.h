// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

namespace mixlo {

// A web API playlist: rebuilt from every reply that holds it.
class QOCSpotifyPlaylist : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyPlaylist)
public:
    static Ref<QOCSpotifyPlaylist> fromJSON(const nlohmann::json& object);

    Ref<QOCSpotifyUser> owner() const;
    bool isCollaborative() const;

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    Ref<QOCSpotifyUser> owner_;
    std::optional<bool> collaborative_;
};

}  // namespace mixlo
