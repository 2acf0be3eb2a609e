// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/WebMessages/WebPanelRecord.h"

#include <algorithm>
#include <charconv>

#include "Classes/Keys/DefaultsKeys.h"
#include "platform/net/UrlEncoding.h"
#include "platform/runtime/Log.h"

namespace mixlo {
namespace {

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::optional<std::int64_t> decimal(std::string_view text) {
    if (text.empty() || text.size() > 18) return std::nullopt;
    std::int64_t value = 0;
    const char* end = text.data() + text.size();
    auto [at, status] = std::from_chars(text.data() + (text.front() == '+' ? 1 : 0), end, value);
    if (status != std::errc() || at != end) return std::nullopt;
    return value;
}

// A key as it may appear in a log: printable ASCII, at most 64 characters.
std::string printableKey(std::string_view key) {
    std::string out;
    for (char c : key.substr(0, 64)) out += (c >= 0x20 && c < 0x7f) ? c : '?';
    return out;
}

// The settings a record may set, each with its type.
enum class RemoteType { Bool };
struct RemoteDefault {
    const char* name;
    RemoteType type;
};
constexpr RemoteDefault kRemoteDefaults[] = {
    {kQOTWebNotificationCheckDisabled, RemoteType::Bool},
};

}  // namespace

std::map<std::string, std::string> WebPanelRecord::parseItems(const std::vector<std::string>& items) {
    std::string joined;
    for (const std::string& item : items) {
        const std::size_t equals = item.find('=');
        if (equals == std::string::npos || equals == 0 || equals + 1 == item.size() || equals > kMaxKeyBytes) continue;
        if (item.find('\0') != std::string::npos) continue;
        if (!joined.empty()) joined += ' ';
        joined += item;
    }
    std::map<std::string, std::string> out;
    std::size_t at = 0;
    while (at < joined.size()) {
        while (at < joined.size() && isSpace(joined[at])) ++at;
        std::size_t end = at;
        while (end < joined.size() && !isSpace(joined[end])) ++end;
        const std::string_view piece = std::string_view(joined).substr(at, end - at);
        at = end;
        const std::size_t equals = piece.find('=');
        if (equals == std::string_view::npos || equals == 0 || equals + 1 == piece.size()) continue;
        out[std::string(piece.substr(0, equals))] = std::string(piece.substr(equals + 1));
    }
    return out;
}

std::optional<std::string> WebPanelRecord::panelUrl(const std::string& url, const std::vector<std::string>& hosts) {
    if (url.empty() || url.size() > kMaxUrlBytes) return std::nullopt;
    if (url.compare(0, 8, "https://") != 0) return std::nullopt;
    const std::string_view rest = std::string_view(url).substr(8);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    if (authority.find('@') != std::string_view::npos) return std::nullopt;
    const auto parts = parseUrl(url);
    if (!parts || parts->scheme != "https" || parts->host.empty()) return std::nullopt;
    const std::string hostAndPort = parts->port.empty() ? parts->host : parts->host + ":" + parts->port;
    if (std::find(hosts.begin(), hosts.end(), hostAndPort) == hosts.end()) return std::nullopt;
    return url;
}

double WebPanelRecord::periodDays(std::string_view periods, std::uint64_t showCount) {
    double days = 0;
    std::size_t read = 0;
    while (!periods.empty() && read < kMaxPeriods) {
        const std::size_t comma = periods.find(',');
        const std::string_view pair = periods.substr(0, comma);
        periods = comma == std::string_view::npos ? std::string_view{} : periods.substr(comma + 1);
        ++read;
        const std::size_t colon = pair.find(':');
        if (colon == std::string_view::npos || pair.find(':', colon + 1) != std::string_view::npos) continue;
        const auto count = decimal(pair.substr(0, colon));
        const auto pairDays = decimal(pair.substr(colon + 1));
        if (!count || !pairDays) continue;
        // Compared as unsigned, so a negative count ends the scan.
        if (static_cast<std::uint64_t>(*count) > showCount) break;
        days = static_cast<double>(*pairDays);
    }
    return days;
}

std::optional<WebPanelRecord::SchemeCondition> WebPanelRecord::schemeCondition(std::string_view text) {
    SchemeCondition condition;
    if (text.size() >= 2 && text.front() == '!') {
        condition.mustBeHandled = false;
        text.remove_prefix(1);
    }
    if (text.empty() || text.size() > 32) return std::nullopt;
    for (char c : text)
        if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '.' || c == '-'))
            return std::nullopt;
    condition.scheme = std::string(text);
    return condition;
}

int WebPanelRecord::applyRemoteDefaults(const std::map<std::string, std::string>& items, UserDefaults& defaults) {
    int stored = 0;
    for (const auto& [key, value] : items) {
        if (key.compare(0, 3, "ud-") != 0) continue;
        const std::string name = key.substr(key.rfind('-') + 1);
        if (name.empty()) continue;
        const auto known = std::find_if(std::begin(kRemoteDefaults), std::end(kRemoteDefaults),
                                        [&](const RemoteDefault& entry) { return name == entry.name; });
        if (known == std::end(kRemoteDefaults)) {
            log("Warning: the web panel record may not set \"%@\"", printableKey(key));
            continue;
        }
        if (known->type == RemoteType::Bool && (value == "0" || value == "1")) {
            log("Setting user default: %@", name);
            defaults.setObject(Value(value == "1"), name);
            ++stored;
        } else {
            log("Warning: the web panel record has a bad value for \"%@\"", printableKey(key));
        }
    }
    return stored;
}

}  // namespace mixlo
