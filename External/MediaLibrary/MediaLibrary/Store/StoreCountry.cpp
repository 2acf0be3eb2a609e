// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"

#include <unicode/coll.h>
#include <unicode/locid.h>
#include <unicode/uloc.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesItem.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

std::string lower(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The POSIX locale the user asked for ("fr_FR.UTF-8"), read afresh each time.
std::string localeId() {
    for (const char* name : {"LC_ALL", "LANG"})
        if (const char* value = std::getenv(name); value && *value) {
            std::string id = value;
            id = id.substr(0, id.find_first_of(".@"));
            return id;
        }
    return "en_US";
}

bool isIsoCountry(const std::string& code) {
    std::string upper = code;
    for (char& c : upper)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    for (const char* const* known = icu::Locale::getISOCountries(); *known; ++known)
        if (upper == *known) return true;
    return false;
}

}  // namespace

bool isStoreCountryCode(const std::string& code) {
    return code.size() == 2 && std::all_of(code.begin(), code.end(),
                                           [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); });
}

std::string localeStoreCountry() {
    char country[ULOC_COUNTRY_CAPACITY] = {};
    UErrorCode status = U_ZERO_ERROR;
    uloc_getCountry(localeId().c_str(), country, sizeof country, &status);
    if (U_FAILURE(status)) return {};
    const std::string code = lower(country);
    return isStoreCountryCode(code) ? code : std::string();
}

std::string storeCountryCode(UserDefaults& defaults) {
    const std::string stored = defaults.objectForKey(kPViTunesStoreCountryCode).stringValue();
    if (isStoreCountryCode(stored)) return lower(stored);
    const std::string fromLocale = localeStoreCountry();
    if (fromLocale.empty()) return "us";
    defaults.setObject(Value(fromLocale), kPViTunesStoreCountryCode);
    return fromLocale;
}

std::vector<StoreCountryName> storeCountryNames(const std::vector<std::string>& codes) {
    const icu::Locale locale(localeId().c_str());
    std::vector<StoreCountryName> names;
    for (const std::string& code : codes) {
        if (!isStoreCountryCode(code)) continue;
        if (!isIsoCountry(code)) continue;
        const icu::Locale country(("und_" + code).c_str());
        icu::UnicodeString display;
        country.getDisplayCountry(locale, display);
        std::string name;
        display.toUTF8String(name);
        if (name.empty()) continue;
        names.push_back({name, code});
    }
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::Collator> collator(icu::Collator::createInstance(locale, status));
    if (U_SUCCESS(status) && collator) {
        collator->setStrength(icu::Collator::SECONDARY);
        std::stable_sort(names.begin(), names.end(), [&](const StoreCountryName& a, const StoreCountryName& b) {
            UErrorCode s = U_ZERO_ERROR;
            return collator->compareUTF8(a.name, b.name, s) == UCOL_LESS;
        });
    }
    return names;
}

}  // namespace mixlo
