// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StoreConfiguration.h"

#include <cstdlib>

#include "platform/net/JsonReply.h"
#include "platform/net/PrivateConfigFile.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr const char* kDomain = "mixlo.store.configuration";
constexpr off_t kMaxSize = 64 * 1024;

std::optional<StoreConfiguration> refuse(Ref<Error>* error, const std::string& path, const std::string& why,
                                         bool warn = true) {
    if (warn) log("Warning: the store configuration %s is refused: %s", path, why);
    setError(error, Error::make(kDomain, 1, "The store is not configured: " + why));
    return std::nullopt;
}

bool isToken(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    for (unsigned char c : text)
        if (!std::isalnum(c) && c != '-' && c != '_') return false;
    return true;
}

}  // namespace

std::string StoreConfiguration::defaultPath() {
    if (const char* path = std::getenv("MIXLO_STORE_CONFIG"); path && *path) return path;
    return AppFolders::config() + "/Store.json";
}

std::optional<StoreConfiguration> StoreConfiguration::load(Ref<Error>* error) { return loadFile(defaultPath(), error); }

std::optional<StoreConfiguration> StoreConfiguration::loadFile(const std::string& path, Ref<Error>* error) {
    const PrivateConfigFile file = PrivateConfigFile::read(path, kMaxSize, 022);
    if (file.status == PrivateConfigFile::Status::Missing)
        return refuse(error, path, "there is no configuration file", false);
    if (file.status == PrivateConfigFile::Status::Unopenable)
        return refuse(error, path, "it cannot be opened or is a link");
    if (file.status == PrivateConfigFile::Status::Unsafe)
        return refuse(error, path, "it must be a file of this user that no one else can write, at most 64 KiB");
    const std::string& text = file.text;

    auto json = parseJsonReply(text, nullptr);
    if (!json || !json->is_object()) return refuse(error, path, "it is not a JSON object");
    auto field = [&](const char* key, bool required, std::string& into) {
        auto it = json->find(key);
        if (it == json->end() || it->is_null()) return !required;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return !into.empty() || !required;
    };
    StoreConfiguration c;
    if (!field("storeBase", true, c.storeBase) || !field("receiptPublicKey", true, c.receiptPublicKey) ||
        !field("caFile", false, c.caFile) || !field("affiliateToken", false, c.affiliateToken) ||
        !field("campaignToken", false, c.campaignToken))
        return refuse(error, path, "a required entry is missing or not a string");
    if (!isHttpsBase(c.storeBase)) return refuse(error, path, "the store address must be https");
    while (!c.storeBase.empty() && c.storeBase.back() == '/') c.storeBase.pop_back();
    if (c.affiliateToken.empty()) c.affiliateToken = kDefaultAffiliateToken;
    if (c.campaignToken.empty()) c.campaignToken = kDefaultCampaignToken;
    if (!isToken(c.affiliateToken) || !isToken(c.campaignToken))
        return refuse(error, path, "the tokens must be letters, digits, '-' or '_'");
    return c;
}

std::string storeUrlOrigin(const std::string& url) {
    static const std::string kScheme = "https://";
    if (url.rfind(kScheme, 0) != 0) return {};
    const auto end = url.find_first_of("/?#", kScheme.size());
    const std::string authority =
        url.substr(kScheme.size(), end == std::string::npos ? std::string::npos : end - kScheme.size());
    if (authority.empty() || authority.find('@') != std::string::npos) return {};
    return kScheme + authority;
}

}  // namespace mixlo
