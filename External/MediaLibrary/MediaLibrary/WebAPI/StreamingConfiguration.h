// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// Where the streaming service lives and the key its token service expects:
// nothing of it is built in. One JSON file, `MIXLO_STREAMING_CONFIG` or
// "<config>/Streaming.json", a plain file of this user with mode 0600 (it holds
// the signing key). Every base is an https address without a query.
struct StreamingConfiguration {
    static constexpr const char* kDefaultClientId = "7e3a91c5f0b84d26a9e1c4b7d2f60a58";

    std::string webApi;
    std::string accounts;  // its "/authorize" is the authorization page
    std::string tokenService;
    std::string streamDelivery;
    std::string webPlayer;
    std::string website;  // optional: the service's public site (its free-trial page)
    std::string caFile;   // empty: the system's authorities
    std::string signingKey;
    std::string clientId = kDefaultClientId;

    // Nothing, with the reason in `error` (and a warning in the log when the
    // file exists but is refused), when there is no usable configuration.
    static std::optional<StreamingConfiguration> load(Ref<Error>* error = nullptr);
    static std::optional<StreamingConfiguration> loadFile(const std::string& path, Ref<Error>* error = nullptr);
    static std::string defaultPath();
};

}  // namespace mixlo
