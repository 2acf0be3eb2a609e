// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Error.h"

namespace mixlo {

// The store's own failures; an HTTP status other than 200 keeps its status as the code.
inline constexpr const char* kStoreErrorDomain = "com.orvanta.ErrorDomain";
enum StoreErrorCode { kStoreInvalidResponse = 1001, kStoreUnavailable = 1002 };

inline constexpr const char* kStoreInvalidResponseText = "Invalid response received";
inline constexpr const char* kStoreUnexpectedFormatText = "Invalid response received - unexpected response format";
inline constexpr const char* kStoreMissingResultsText = "Response missing results element";
inline constexpr const char* kStoreUnavailableText = "Service is unavailable, please try again later.";

// Buying: the product page's failures. 5 is the store's "not available in this country".
inline constexpr const char* kStorePurchaseErrorDomain = "PViTunesStoreProductErrorDomain";
enum StorePurchaseErrorCode {
    kStoreProductNotAvailable = 5,
    kStoreReceiptRefused = 10,
    kStoreDownloadRefused = 11,
    kStorePurchaseNotSaved = 12,
};

// An error of the store's domain whose description is the English text looked up in the main string table.
Ref<Error> storeError(long code, const char* englishText);
// The store's error for an HTTP status other than 200 ("not found" for 404).
Ref<Error> storeStatusError(long status);

}  // namespace mixlo
