// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

class UserDefaults;

// The user default holding the chosen store country (two letters).
inline constexpr const char* kPViTunesStoreCountryCode = "PViTunesStoreCountryCode";

// One item of the store: a chart entry or a search result, made on the
// store's worker and only read on the main thread afterwards.
class PViTunesItem : public Object {
    MIXLO_OBJECT(PViTunesItem)
public:
    // From one chart entry / one search result. Nothing, with a 1001 error,
    // when an element has a form the store never sends.
    static Ref<PViTunesItem> fromRSSEntry(const nlohmann::json& entry, Ref<Error>* error);
    static Ref<PViTunesItem> fromAPIResult(const nlohmann::json& result, Ref<Error>* error);

    // Everything before the first "://" becomes "itms"; nothing without "://".
    static std::optional<std::string> affiliateProgramURLForURL(const std::string& url);
    // The store country in lower case (see StoreCountry.h).
    static std::string iTunesStoreCountryCode(UserDefaults& defaults);

    // The store's identifier: a chart entry's text, or a search result's number written out.
    std::string identifier;
    std::string name;
    std::string artist;
    std::string genre;
    std::optional<std::string> imageURL;
    std::optional<std::string> sampleURL;
    std::optional<std::string> storeURL;  // "itms:" form; a row offers buying only with it
    std::optional<std::string> contentType;
    std::uint64_t position = 0;  // 1-based in a chart; 0 otherwise
};

}  // namespace mixlo
