// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"

#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

const char* statusText(long status) {
    switch (status) {
    case 400:
        return "bad request";
    case 401:
        return "unauthorized";
    case 403:
        return "forbidden";
    case 404:
        return "not found";
    case 408:
        return "request timed out";
    case 429:
        return "too many requests";
    case 500:
        return "internal server error";
    case 502:
        return "bad gateway";
    case 503:
        return "service unavailable";
    case 504:
        return "gateway timed out";
    default:
        break;
    }
    if (status >= 300 && status < 400) return "redirected";
    if (status >= 400 && status < 500) return "client error";
    if (status >= 500 && status < 600) return "server error";
    return "no error";
}

}  // namespace

Ref<Error> storeError(long code, const char* englishText) {
    return Error::make(kStoreErrorDomain, code, localizedStringIfPresent(englishText).value_or(englishText));
}

Ref<Error> storeStatusError(long status) { return storeError(status, statusText(status)); }

}  // namespace mixlo
