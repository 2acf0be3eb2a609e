// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

namespace mixlo {

// A web API user: the signed-in user ("/v1/me") or a playlist's owner.
class QOCSpotifyUser : public QOCSpotifyObject {
    MIXLO_OBJECT(QOCSpotifyUser)
public:
    // From a reply object; nothing without a "uri" (the identity).
    static Ref<QOCSpotifyUser> fromJSON(const nlohmann::json& object);
    // From the stored form; nothing unless every present key has its type.
    static Ref<QOCSpotifyUser> fromArchive(const nlohmann::json& archive);
    nlohmann::json archive() const;

    std::optional<std::string> country() const;
    std::string displayName() const;  // the id when the reply has none
    std::optional<std::string> product() const;

protected:
    void fillAbsentFieldsLocked(const nlohmann::json& object) override;

private:
    std::optional<std::string> country_, displayName_, product_;
};

}  // namespace mixlo
