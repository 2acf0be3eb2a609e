// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "platform/net/UrlEncoding.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyObject, Object) {
    builder.property("id", &QOCSpotifyObject::id)
        .property("uri", &QOCSpotifyObject::uri)
        .property("name", &QOCSpotifyObject::name);
}

namespace {

bool isHttpsUrl(const std::string& text) {
    auto parts = parseUrl(text);
    return parts && parts->scheme == "https" && !parts->host.empty();
}

}  // namespace

std::optional<QOCSpotifyImage> QOCSpotifyImage::fromJSON(const nlohmann::json& object) {
    auto url = normalisedString(object, "url");
    if (!url || !isHttpsUrl(*url)) return std::nullopt;
    QOCSpotifyImage image;
    image.URL = *url;
    const nlohmann::json* height = normalisedValue(object, "height");
    const nlohmann::json* width = normalisedValue(object, "width");
    if (height && width && height->is_number()) {
        const double h = height->get<double>();
        image.size = h < 200 ? Small : h < 600 ? Medium : Large;
    }
    return image;
}

std::string QOCSpotifyObject::id() const {
    std::lock_guard lock(mutex_);
    return id_;
}
std::string QOCSpotifyObject::uri() const {
    std::lock_guard lock(mutex_);
    return uri_;
}
std::string QOCSpotifyObject::name() const {
    std::lock_guard lock(mutex_);
    return name_;
}
std::map<std::string, std::string> QOCSpotifyObject::externalURLs() const {
    std::lock_guard lock(mutex_);
    return externalURLs_;
}
std::map<int, QOCSpotifyImage> QOCSpotifyObject::images() const {
    std::lock_guard lock(mutex_);
    return images_;
}

std::optional<QOCSpotifyImage> QOCSpotifyObject::bestImageForSize(int size) const {
    const auto all = images();
    for (int s = size; s <= QOCSpotifyImage::Large; ++s)
        if (auto it = all.find(s); it != all.end()) return it->second;
    if (size < QOCSpotifyImage::Small) return std::nullopt;
    for (int s = std::min(size, static_cast<int>(QOCSpotifyImage::Large)); s >= QOCSpotifyImage::Small; --s)
        if (auto it = all.find(s); it != all.end()) return it->second;
    return std::nullopt;
}

void QOCSpotifyObject::fillAbsentFrom(const nlohmann::json& object) {
    std::lock_guard lock(mutex_);
    fillAbsentFieldsLocked(object);
}

void QOCSpotifyObject::fillAbsentFieldsLocked(const nlohmann::json& object) {
    auto fill = [&](std::string& field, const char* key) {
        if (field.empty()) field = normalisedString(object, key).value_or("");
    };
    fill(id_, "id");
    fill(uri_, "uri");
    fill(name_, "name");
    if (externalURLs_.empty()) {
        if (const nlohmann::json* urls = normalisedValue(object, "external_urls"); urls && urls->is_object())
            for (const auto& [key, value] : urls->items())
                if (value.is_string() && isHttpsUrl(value.get<std::string>()))
                    externalURLs_[key] = value.get<std::string>();
    }
    if (images_.empty()) {
        if (const nlohmann::json* list = normalisedValue(object, "images"); list && list->is_array())
            for (const auto& entry : *list)
                if (auto image = QOCSpotifyImage::fromJSON(entry)) images_[image->size] = *image;
    }
}

}  // namespace mixlo
