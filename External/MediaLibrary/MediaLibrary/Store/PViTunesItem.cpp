// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesItem.h"

#include <initializer_list>
#include <nlohmann/json.hpp>

#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesItem, Object) {}

namespace {

using Json = nlohmann::json;

bool unexpected(Ref<Error>* error) {
    return setError(error, storeError(kStoreInvalidResponse, kStoreUnexpectedFormatText));
}

// The text at a key path: absent or null anywhere gives nothing; a step into
// something that is not an object, or a leaf that is not text, is a reply of
// an unexpected form.
bool textAt(const Json& object, std::initializer_list<const char*> path, std::optional<std::string>& out,
            Ref<Error>* error) {
    out.reset();
    const Json* at = &object;
    for (const char* key : path) {
        if (at->is_null()) return true;
        if (!at->is_object()) return unexpected(error);
        auto it = at->find(key);
        if (it == at->end()) return true;
        at = &*it;
    }
    if (at->is_null()) return true;
    if (!at->is_string()) return unexpected(error);
    out = at->get<std::string>();
    return true;
}

bool storeURLAt(const Json& object, std::initializer_list<const char*> path, std::optional<std::string>& out,
                Ref<Error>* error) {
    if (!textAt(object, path, out, error)) return false;
    if (!out) return true;
    out = PViTunesItem::affiliateProgramURLForURL(*out);
    return out ? true : unexpected(error);
}

std::optional<long long> heightOf(const Json& value) {
    if (value.is_number_integer()) return value.get<long long>();
    if (value.is_number_float()) return static_cast<long long>(value.get<double>());
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.empty() || text.size() > 9) return std::nullopt;
        long long n = 0;
        for (char c : text) {
            if (c < '0' || c > '9') return std::nullopt;
            n = n * 10 + (c - '0');
        }
        return n;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> PViTunesItem::affiliateProgramURLForURL(const std::string& url) {
    const auto at = url.find("://");
    if (at == std::string::npos) return std::nullopt;
    return "itms" + url.substr(at);
}

std::string PViTunesItem::iTunesStoreCountryCode(UserDefaults& defaults) { return storeCountryCode(defaults); }

Ref<PViTunesItem> PViTunesItem::fromRSSEntry(const Json& entry, Ref<Error>* error) {
    if (!entry.is_object()) return unexpected(error), nullptr;
    auto item = make<PViTunesItem>();
    std::optional<std::string> id, name, artist, genre;
    if (!textAt(entry, {"id", "attributes", "im:id"}, id, error) || !textAt(entry, {"im:name", "label"}, name, error) ||
        !textAt(entry, {"im:artist", "label"}, artist, error) ||
        !textAt(entry, {"category", "attributes", "label"}, genre, error) ||
        !textAt(entry, {"im:contentType", "attributes", "label"}, item->contentType, error) ||
        !storeURLAt(entry, {"id", "label"}, item->storeURL, error))
        return nullptr;
    item->identifier = id.value_or("");
    item->name = name.value_or("");
    item->artist = artist.value_or("");
    item->genre = genre.value_or("");

    if (auto images = entry.find("im:image"); images != entry.end() && !images->is_null()) {
        if (!images->is_array()) return unexpected(error), nullptr;
        for (const Json& image : *images) {
            std::optional<std::string> label;
            if (!textAt(image, {"label"}, label, error)) return nullptr;
            const Json* height = nullptr;
            if (auto attributes = image.find("attributes"); attributes != image.end() && !attributes->is_null()) {
                if (!attributes->is_object()) return unexpected(error), nullptr;
                if (auto h = attributes->find("height"); h != attributes->end()) height = &*h;
            }
            auto h = height ? heightOf(*height) : std::nullopt;
            if (h && (*h == 100 || *h == 170)) {
                item->imageURL = label;
                break;
            }
        }
    }
    // Only a list of links can carry a preview; the last preview link wins.
    if (auto links = entry.find("link"); links != entry.end() && links->is_array()) {
        for (const Json& link : *links) {
            if (!link.is_object()) return unexpected(error), nullptr;
            auto attributes = link.find("attributes");
            if (attributes == link.end() || attributes->is_null()) continue;
            std::optional<std::string> type, href;
            if (!textAt(*attributes, {"im:assetType"}, type, error) || !textAt(*attributes, {"href"}, href, error))
                return nullptr;
            if (type == "preview") item->sampleURL = href;
        }
    }
    return item;
}

Ref<PViTunesItem> PViTunesItem::fromAPIResult(const Json& result, Ref<Error>* error) {
    if (!result.is_object()) return unexpected(error), nullptr;
    auto item = make<PViTunesItem>();
    if (auto id = result.find("trackId"); id != result.end() && !id->is_null()) {
        if (id->is_number_unsigned())
            item->identifier = std::to_string(id->get<std::uint64_t>());
        else if (id->is_number_integer())
            item->identifier = std::to_string(id->get<std::int64_t>());
        else if (id->is_string())
            item->identifier = id->get<std::string>();
        else
            return unexpected(error), nullptr;
    }
    std::optional<std::string> name, artist, genre;
    if (!textAt(result, {"trackName"}, name, error) || !textAt(result, {"artistName"}, artist, error) ||
        !textAt(result, {"primaryGenreName"}, genre, error) ||
        !textAt(result, {"artworkUrl100"}, item->imageURL, error) ||
        !textAt(result, {"previewUrl"}, item->sampleURL, error) ||
        !storeURLAt(result, {"trackViewUrl"}, item->storeURL, error))
        return nullptr;
    item->name = name.value_or("");
    item->artist = artist.value_or("");
    item->genre = genre.value_or("");
    return item;
}

}  // namespace mixlo
