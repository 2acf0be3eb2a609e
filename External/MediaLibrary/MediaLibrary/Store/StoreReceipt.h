// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

struct StoreConfiguration;

// The store's answer to a purchase: a signed payload saying what was bought,
// where and what the download must be. Nothing of it is believed before the
// signature checks out with the configured key and the payload names the
// product and country that were asked for.
struct StoreReceipt {
    static constexpr std::uint64_t kMaxLength = 512ull * 1024 * 1024;

    std::string replyBody;  // as served: kept as the receipt file
    std::string purchaseId;
    std::string product;
    std::string country;
    std::string sha256;  // lower-case hex
    std::uint64_t length = 0;
    std::string download;

    // Refused, with kStoreReceiptRefused, unless the signature verifies, the product and country
    // are the asked ones, the id is [A-Za-z0-9-]{1,64}, the length at most kMaxLength and the
    // download on the store's own origin.
    static std::optional<StoreReceipt> fromReply(const std::string& body, const StoreConfiguration& configuration,
                                                 const std::string& product, const std::string& country,
                                                 Ref<Error>* error);
};

}  // namespace mixlo
