// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyObject.h"

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCJsonValues.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyImageLoader.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOCSpotifyObject, Object) {
    builder.property("id", &QOCSpotifyObject::id)
        .property("uri", &QOCSpotifyObject::uri)
        .property("name", &QOCSpotifyObject::name)
        .property("largeImage", &QOCSpotifyObject::largeImage)
        .property("mediumImage", &QOCSpotifyObject::mediumImage)
        .property("smallImage", &QOCSpotifyObject::smallImage);
}

namespace {

// libcurl also takes forms such as "https:/host/p" and mends them; the text
// kept and later fetched must be the plain form it checked.
bool isHttpsUrl(const std::string& text) {
    if (text.rfind("https://", 0) != 0) return false;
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

bool QOCSpotifyObject::hasIdentity(const nlohmann::json& object) { return normalisedString(object, "uri").has_value(); }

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

Ref<Image> QOCSpotifyObject::cachedImageOfSize(int size) const {
    const auto all = images();
    auto it = all.find(size);
    return it == all.end() ? nullptr : QOCSpotifyImageLoader::shared().cache().object(it->second.URL);
}

Ref<Image> QOCSpotifyObject::loadImageSize(int size, const char* keyPath) const {
    constexpr double kRetryAfter = 60;
    auto best = bestImageForSize(size);
    if (!best) return nullptr;
    std::string url = best->URL;
    if (best->size == QOCSpotifyImage::Small)
        if (auto medium = bestImageForSize(QOCSpotifyImage::Medium)) url = medium->URL;
    auto& loader = QOCSpotifyImageLoader::shared();
    if (auto image = loader.cache().object(url)) return image;
    const double now = RunLoop::main().clock().now();
    {
        std::lock_guard lock(mutex_);
        auto pending = pendingImageLoads_.find(url);
        if (pending != pendingImageLoads_.end() && (!pending->second || now - *pending->second < kRetryAfter))
            return nullptr;
        pendingImageLoads_[url] = std::nullopt;
    }
    WeakRef<QOCSpotifyObject> weak(const_cast<QOCSpotifyObject*>(this));
    loader.load(url, [weak, url, key = std::string(keyPath)](Ref<Image> image) {
        auto self = weak.lock();
        if (!self) return;
        {
            std::lock_guard lock(self->mutex_);
            if (image)
                self->pendingImageLoads_.erase(url);
            else
                self->pendingImageLoads_[url] = RunLoop::main().clock().now();
        }
        if (!image) return;
        self->willChangeValueForKey(key);
        self->didChangeValueForKey(key);
    });
    return nullptr;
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

nlohmann::json QOCSpotifyObject::archive() const {
    std::lock_guard lock(mutex_);
    auto text = [](const std::string& v) { return v.empty() ? nlohmann::json() : nlohmann::json(v); };
    nlohmann::json images = nlohmann::json::array();
    for (const auto& [size, image] : images_) images.push_back({{"size", size}, {"URL", image.URL}});
    return {{"id", text(id_)},
            {"uri", text(uri_)},
            {"name", text(name_)},
            {"externalURLs", externalURLs_},
            {"images", std::move(images)}};
}

std::optional<nlohmann::json> QOCSpotifyObject::replyFromArchive(const nlohmann::json& archive) {
    if (!archive.is_object()) return std::nullopt;
    nlohmann::json reply = nlohmann::json::object();
    for (const char* key : {"id", "uri", "name"}) {
        auto it = archive.find(key);
        if (it == archive.end() || it->is_null()) continue;
        if (!it->is_string()) return std::nullopt;
        reply[key] = *it;
    }
    if (auto urls = archive.find("externalURLs"); urls != archive.end() && !urls->is_null()) {
        if (!urls->is_object()) return std::nullopt;
        for (const auto& [key, value] : urls->items())
            if (!value.is_string()) return std::nullopt;
        reply["external_urls"] = *urls;
    }
    if (auto images = archive.find("images"); images != archive.end() && !images->is_null()) {
        if (!images->is_array()) return std::nullopt;
        nlohmann::json list = nlohmann::json::array();
        for (const auto& image : *images) {
            auto size = image.is_object() ? image.find("size") : image.end();
            auto url = image.is_object() ? image.find("URL") : image.end();
            if (size == image.end() || !size->is_number_integer() || url == image.end() || !url->is_string())
                return std::nullopt;
            // A height inside the stored size class gives that class back.
            static const int heights[] = {0, 64, 300, 640};
            const auto s = size->get<std::int64_t>();
            nlohmann::json entry = {{"url", *url}};
            if (s >= QOCSpotifyImage::Small && s <= QOCSpotifyImage::Large)
                entry.update({{"height", heights[s]}, {"width", heights[s]}});
            list.push_back(std::move(entry));
        }
        reply["images"] = std::move(list);
    }
    return reply;
}

}  // namespace mixlo
