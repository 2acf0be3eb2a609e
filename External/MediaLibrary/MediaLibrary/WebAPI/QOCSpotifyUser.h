// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A Web API user: the signed-in user ("/v1/me") or a playlist's owner.
class QOCSpotifyUser : public Object {
    MIXLO_OBJECT(QOCSpotifyUser)
public:
    // From a reply object; nothing without a "uri" (the identity).
    static Ref<QOCSpotifyUser> fromJSON(const nlohmann::json& object);
    // From the stored form; nothing unless every present key has its type.
    static Ref<QOCSpotifyUser> fromArchive(const nlohmann::json& archive);
    nlohmann::json archive() const;

    const std::string& id() const { return id_; }
    const std::string& uri() const { return uri_; }
    const std::string& name() const { return name_; }
    const std::optional<std::string>& country() const { return country_; }
    const std::string& displayName() const { return displayName_; }
    const std::optional<std::string>& product() const { return product_; }

private:
    std::string id_, uri_, name_, displayName_;
    std::optional<std::string> country_, product_;
};

}  // namespace mixlo
