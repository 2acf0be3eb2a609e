// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/UserDefaults.h"

namespace mixlo {

// The web panel's rules as a DNS TXT record publishes them, read as
// untrusted input: whoever can answer our DNS queries can write this record.
struct WebPanelRecord {
    static constexpr std::size_t kMaxKeyBytes = 255;
    static constexpr std::size_t kMaxUrlBytes = 2048;
    static constexpr std::size_t kMaxPeriods = 16;

    // key=value items: an item without "=", with an empty key or value or a
    // key past kMaxKeyBytes is skipped; the rest are joined with spaces and
    // split again at white space, so a value ends at its first space; a later
    // key wins.
    static std::map<std::string, std::string> parseItems(const std::vector<std::string>& items);

    // The panel page, when "url" is https with no user info, its host[:port]
    // exactly one of `hosts` and at most kMaxUrlBytes long.
    static std::optional<std::string> panelUrl(const std::string& url, const std::vector<std::string>& hosts);

    // The days to wait after `showCount` shows: pairs "count:days" by
    // ascending count, the last whose count is ≤ showCount deciding; a pair
    // that is not two decimal integers is skipped, and pairs past kMaxPeriods
    // are not read.
    static double periodDays(std::string_view periods, std::uint64_t showCount);

    // "x" or "!x" with x in [a-z0-9+.-]{1,32}; nullopt sets no condition.
    struct SchemeCondition {
        std::string scheme;
        bool mustBeHandled = true;
    };
    static std::optional<SchemeCondition> schemeCondition(std::string_view text);

    // Stores the "ud-NAME" items whose NAME (the text after the key's last
    // "-") is one of the few settings the maker may switch, in that
    // setting's type; logs one warning naming the key for each other item
    // or bad value, never the value. Returns how many were stored.
    static int applyRemoteDefaults(const std::map<std::string, std::string>& items, UserDefaults& defaults);
};

}  // namespace mixlo
