// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

namespace mixlo {

class UserDefaults;

// True for exactly two ASCII letters: the only country text that enters a store path.
bool isStoreCountryCode(const std::string& code);

// The store country in lower case: the stored "PViTunesStoreCountryCode" when
// it is two letters (the stored value keeps its case); otherwise the locale's
// country (LC_ALL, else LANG), lower-cased and stored; without one, "us",
// not stored.
std::string storeCountryCode(UserDefaults& defaults);

// The locale's country in lower case, or empty.
std::string localeStoreCountry();

// One row of the store picker.
struct StoreCountryName {
    std::string name;  // in the locale's language
    std::string code;  // as listed
};
// The listed codes with a display name in the locale, sorted by the locale's
// collation (case ignored); codes that are not two letters or have no name are left out.
std::vector<StoreCountryName> storeCountryNames(const std::vector<std::string>& codes);

}  // namespace mixlo
