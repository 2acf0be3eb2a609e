// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mixlo {

// Percent-encodes everything but the unreserved characters, so the result is
// one path segment or one query value whatever it holds ("a b/c" → "a%20b%2Fc").
std::string percentEncode(std::string_view text);

// Nothing when an escape is malformed or the result is not valid UTF-8.
std::optional<std::string> percentDecode(std::string_view text);

// "k1=v1&k2=v2", keys and values percent-encoded, in the order given.
using FormFields = std::vector<std::pair<std::string, std::string>>;
std::string formEncode(const FormFields& fields);

// The query of `url` as key → value: pieces split at runs of "&" and ";", each
// piece exactly one "=" (others skipped), both sides percent-decoded ("+"
// stays), the last of a repeated key kept; pieces that do not decode are skipped.
std::map<std::string, std::string> queryAsDictionary(std::string_view url);

// The parts of an absolute URL, through libcurl's parser; nothing when it does not parse.
struct UrlParts {
    std::string scheme;  // lower case
    std::string host;    // lower case
    std::string port;    // empty when none was written
    std::string path;    // "/" when none was written
    std::string query;   // without "?"
};
std::optional<UrlParts> parseUrl(std::string_view url);

// A base address others are built on by appending paths: "https://" written
// out in full, a host, and no user info, query or fragment. A base that only
// parses as https ("https:/host" or "https:///host", which the parser mends) is refused, since
// paths appended to it would not name the same place.
bool isHttpsBase(std::string_view text);

// `reference` (absolute, or relative to `base`) as an absolute URL; nothing when it does not parse.
std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference);

// scheme://host[:port]/path, for logs and errors: queries carry tokens and codes.
std::string urlWithoutQuery(std::string_view url);

}  // namespace mixlo
