// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyUser, Object) {
    builder.property("id", &QOCSpotifyUser::id)
        .property("uri", &QOCSpotifyUser::uri)
        .property("name", &QOCSpotifyUser::name)
        .property("displayName", &QOCSpotifyUser::displayName);
}

Ref<QOCSpotifyUser> QOCSpotifyUser::fromJSON(const nlohmann::json& object) {
    auto uri = normalisedString(object, "uri");
    if (!uri) return nullptr;
    auto user = make<QOCSpotifyUser>();
    user->uri_ = *uri;
    user->id_ = normalisedString(object, "id").value_or("");
    user->name_ = normalisedString(object, "name").value_or("");
    user->country_ = normalisedString(object, "country");
    user->product_ = normalisedString(object, "product");
    user->displayName_ = normalisedString(object, "display_name").value_or(user->id_);
    return user;
}

Ref<QOCSpotifyUser> QOCSpotifyUser::fromArchive(const nlohmann::json& archive) {
    if (!archive.is_object()) return nullptr;
    for (const char* key : {"id", "uri", "name", "country", "displayName", "product"}) {
        auto it = archive.find(key);
        if (it != archive.end() && !it->is_null() && !it->is_string()) return nullptr;
    }
    auto text = [&](const char* key) -> std::optional<std::string> {
        auto it = archive.find(key);
        if (it == archive.end() || it->is_null()) return std::nullopt;
        return it->get<std::string>();
    };
    auto uri = text("uri");
    if (!uri || uri->empty()) return nullptr;
    auto user = make<QOCSpotifyUser>();
    user->uri_ = *uri;
    user->id_ = text("id").value_or("");
    user->name_ = text("name").value_or("");
    user->country_ = text("country");
    user->product_ = text("product");
    user->displayName_ = text("displayName").value_or(user->id_);
    return user;
}

nlohmann::json QOCSpotifyUser::archive() const {
    auto orNull = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    return {{"id", id_},
            {"uri", uri_},
            {"name", name_},
            {"country", orNull(country_)},
            {"displayName", displayName_},
            {"product", orNull(product_)}};
}

}  // namespace mixlo
