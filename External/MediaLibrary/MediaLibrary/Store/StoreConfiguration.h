// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// Where the store lives and the key its receipts are signed with: nothing of
// it is built in. One JSON file, `MIXLO_STORE_CONFIG` or "<config>/Store.json",
// a plain file of this user that nobody else may write (it names the key that
// vouches for purchases). The base is an https address without a query.
struct StoreConfiguration {
    static constexpr const char* kDefaultAffiliateToken = "7xQ3vR";
    static constexpr const char* kDefaultCampaignToken = "MediaLibrary";

    std::string storeBase;         // without a trailing slash
    std::string caFile;            // empty: the system's authorities
    std::string receiptPublicKey;  // PEM, Ed25519
    std::string affiliateToken = kDefaultAffiliateToken;
    std::string campaignToken = kDefaultCampaignToken;

    // Nothing, with the reason in `error` (and a warning in the log when the
    // file exists but is refused), when there is no usable configuration.
    static std::optional<StoreConfiguration> load(Ref<Error>* error = nullptr);
    static std::optional<StoreConfiguration> loadFile(const std::string& path, Ref<Error>* error = nullptr);
    static std::string defaultPath();
};

// "https://host[:port]" of an https address without credentials, else empty:
// the only addresses a store reply may send us to.
std::string storeUrlOrigin(const std::string& url);

}  // namespace mixlo
