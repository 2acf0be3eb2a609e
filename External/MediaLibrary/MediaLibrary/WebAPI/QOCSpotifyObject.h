// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Image.h"

namespace mixlo {

// A picture of a web API object: its size class and https address.
struct QOCSpotifyImage {
    enum Size { Unknown = 0, Small = 1, Medium = 2, Large = 3 };
    int size = Unknown;
    std::string URL;
    // Nothing without an https "url": other schemes ("file:" included) are never fetched.
    static std::optional<QOCSpotifyImage> fromJSON(const nlohmann::json& object);
};

// The base of the web API model: identity by "uri". Values are read after
// empty-value normalisation. An object met again in a later reply keeps what
// it has and takes only the fields it lacked, so every holder sees one object
// that only ever gains. Fields are guarded by the object's lock: replies are
// mapped off the main thread.
class QOCSpotifyObject : public Object {
    MIXLO_OBJECT(QOCSpotifyObject)
public:
    std::string id() const;
    std::string uri() const;
    std::string name() const;
    std::map<std::string, std::string> externalURLs() const;
    std::map<int, QOCSpotifyImage> images() const;
    // The same or a larger picture first, then smaller ones; unknown sizes only for Unknown.
    std::optional<QOCSpotifyImage> bestImageForSize(int size) const;

    // The picture for a size class from the image cache; without it a load
    // starts (once per address at a time; a failed one is tried again after
    // 60 s) and the key ("largeImage", "mediumImage", "smallImage") is
    // announced when it arrives. A small picture is loaded at medium
    // resolution where there is one. Main thread.
    Ref<Image> largeImage() const { return loadImageSize(QOCSpotifyImage::Large, "largeImage"); }
    Ref<Image> mediumImage() const { return loadImageSize(QOCSpotifyImage::Medium, "mediumImage"); }
    Ref<Image> smallImage() const { return loadImageSize(QOCSpotifyImage::Small, "smallImage"); }
    Ref<Image> loadImageSize(int size, const char* keyPath) const;
    // The cached picture stored under exactly `size`; never loads.
    Ref<Image> cachedImageOfSize(int size) const;

    bool isEqualToObject(const QOCSpotifyObject& other) const { return uri() == other.uri(); }

    // Fills the fields still absent from `object`.
    void fillAbsentFrom(const nlohmann::json& object);

    // A new `T` from a reply object; nothing without a "uri" (the identity).
    template <class T>
    static Ref<T> build(const nlohmann::json& object) {
        if (!object.is_object() || !hasIdentity(object)) return nullptr;
        auto made = make<T>();
        made->fillAbsentFrom(object);
        return made;
    }
    static bool hasIdentity(const nlohmann::json& object);

    // The stored form of the common fields: "id", "uri", "name" (null when
    // absent), "externalURLs" and "images" (each {"size", "URL"}).
    nlohmann::json archive() const;
    // The reply form of a stored object, for building it again; nothing when
    // a key holds a value of another type. Images keep their size class;
    // addresses are checked again as a reply's are.
    static std::optional<nlohmann::json> replyFromArchive(const nlohmann::json& archive);

protected:
    virtual void fillAbsentFieldsLocked(const nlohmann::json& object);
    mutable std::mutex mutex_;

private:
    std::string id_, uri_, name_;
    std::map<std::string, std::string> externalURLs_;
    std::map<int, QOCSpotifyImage> images_;
    // Addresses being loaded (no time) or that failed (when, on the main loop's clock).
    mutable std::map<std::string, std::optional<double>> pendingImageLoads_;
};

}  // namespace mixlo
