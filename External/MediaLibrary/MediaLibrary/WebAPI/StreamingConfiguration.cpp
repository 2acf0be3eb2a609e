// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/WebAPI/StreamingConfiguration.h"

#include <cstdlib>

#include "platform/net/JsonReply.h"
#include "platform/net/PrivateConfigFile.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

constexpr const char* kDomain = "mixlo.streaming.configuration";
constexpr off_t kMaxSize = 64 * 1024;

std::optional<StreamingConfiguration> refuse(Ref<Error>* error, const std::string& path, const std::string& why,
                                             bool warn = true) {
    if (warn) log("Warning: the streaming configuration %s is refused: %s", path, why);
    setError(error, Error::make(kDomain, 1, "The streaming service is not configured: " + why));
    return std::nullopt;
}

std::string withoutTrailingSlash(std::string text) {
    while (!text.empty() && text.back() == '/') text.pop_back();
    return text;
}

}  // namespace

std::string StreamingConfiguration::defaultPath() {
    if (const char* path = std::getenv("MIXLO_STREAMING_CONFIG"); path && *path) return path;
    return AppFolders::config() + "/Streaming.json";
}

std::optional<StreamingConfiguration> StreamingConfiguration::load(Ref<Error>* error) {
    return loadFile(defaultPath(), error);
}

std::optional<StreamingConfiguration> StreamingConfiguration::loadFile(const std::string& path, Ref<Error>* error) {
    const PrivateConfigFile file = PrivateConfigFile::read(path, kMaxSize, 077);
    if (file.status == PrivateConfigFile::Status::Missing)
        return refuse(error, path, "there is no configuration file", false);
    if (file.status == PrivateConfigFile::Status::Unopenable)
        return refuse(error, path, "it cannot be opened or is a link");
    if (file.status == PrivateConfigFile::Status::Unsafe)
        return refuse(error, path, "it must be a file of this user with mode 0600, at most 64 KiB");
    const std::string& text = file.text;

    Ref<Error> parseError;
    auto json = parseJsonReply(text, &parseError);
    if (!json || !json->is_object()) return refuse(error, path, "it is not a JSON object");
    auto field = [&](const char* key, bool required, std::string& into) {
        auto it = json->find(key);
        if (it == json->end() || it->is_null()) return !required;
        if (!it->is_string()) return false;
        into = it->get<std::string>();
        return !into.empty() || !required;
    };
    StreamingConfiguration c;
    if (!field("webApi", true, c.webApi) || !field("accounts", true, c.accounts) ||
        !field("tokenService", true, c.tokenService) || !field("streamDelivery", true, c.streamDelivery) ||
        !field("webPlayer", true, c.webPlayer) || !field("signingKey", true, c.signingKey) ||
        !field("caFile", false, c.caFile) || !field("clientId", false, c.clientId) ||
        !field("website", false, c.website))
        return refuse(error, path, "a required entry is missing or not a string");
    for (std::string* base : {&c.webApi, &c.accounts, &c.tokenService, &c.streamDelivery, &c.webPlayer}) {
        if (!isHttpsBase(*base)) return refuse(error, path, "every service address must be https");
        *base = withoutTrailingSlash(*base);
    }
    if (!c.website.empty()) {
        if (!isHttpsBase(c.website)) return refuse(error, path, "every service address must be https");
        c.website = withoutTrailingSlash(c.website);
    }
    if (c.clientId.empty()) c.clientId = kDefaultClientId;
    return c;
}

}  // namespace mixlo
