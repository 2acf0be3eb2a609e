// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyUser, QOCSpotifyObject) { builder.property("displayName", &QOCSpotifyUser::displayName); }

Ref<QOCSpotifyUser> QOCSpotifyUser::fromJSON(const nlohmann::json& object) { return build<QOCSpotifyUser>(object); }

void QOCSpotifyUser::fillAbsentFieldsLocked(const nlohmann::json& object) {
    QOCSpotifyObject::fillAbsentFieldsLocked(object);
    if (!country_) country_ = normalisedString(object, "country");
    if (!displayName_) displayName_ = normalisedString(object, "display_name");
    if (!product_) product_ = normalisedString(object, "product");
}

Ref<QOCSpotifyUser> QOCSpotifyUser::fromArchive(const nlohmann::json& archive) {
    if (!archive.is_object()) return nullptr;
    for (const char* key : {"id", "uri", "name", "country", "displayName", "product"}) {
        auto it = archive.find(key);
        if (it != archive.end() && !it->is_null() && !it->is_string()) return nullptr;
    }
    auto uri = archive.find("uri");
    if (uri == archive.end() || !uri->is_string() || uri->get<std::string>().empty()) return nullptr;
    // The stored form uses the reply's keys but for the display name.
    nlohmann::json reply = archive;
    reply.erase("displayName");
    if (archive.contains("displayName")) reply["display_name"] = archive["displayName"];
    return fromJSON(reply);
}

nlohmann::json QOCSpotifyUser::archive() const {
    auto orNull = [](const std::optional<std::string>& v) { return v ? nlohmann::json(*v) : nlohmann::json(); };
    auto text = [](const std::string& v) { return v.empty() ? nlohmann::json() : nlohmann::json(v); };
    return {{"id", text(id())},
            {"uri", uri()},
            {"name", text(name())},
            {"country", orNull(country())},
            {"displayName", displayName()},
            {"product", orNull(product())}};
}

std::optional<std::string> QOCSpotifyUser::country() const {
    std::lock_guard lock(mutex_);
    return country_;
}

std::string QOCSpotifyUser::displayName() const {
    std::optional<std::string> name;
    {
        std::lock_guard lock(mutex_);
        name = displayName_;
    }
    return name ? *name : id();
}

std::optional<std::string> QOCSpotifyUser::product() const {
    std::lock_guard lock(mutex_);
    return product_;
}

}  // namespace mixlo
