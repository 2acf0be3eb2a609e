// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/net/UrlEncoding.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

bool unreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::string percentEncode(std::string_view text) {
    static const char digits[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (unreserved(c)) {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += digits[c >> 4];
            out += digits[c & 15];
        }
    }
    return out;
}

std::optional<std::string> percentDecode(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size()) return std::nullopt;
        const int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    if (!isValidUtf8(out)) return std::nullopt;
    return out;
}

std::string formEncode(const FormFields& fields) {
    std::string out;
    for (const auto& [key, value] : fields) {
        if (!out.empty()) out += '&';
        out += percentEncode(key);
        out += '=';
        out += percentEncode(value);
    }
    return out;
}

std::map<std::string, std::string> queryAsDictionary(std::string_view url) {
    std::map<std::string, std::string> result;
    const auto mark = url.find('?');
    if (mark == std::string_view::npos) return result;
    std::string_view query = url.substr(mark + 1);
    if (const auto hash = query.find('#'); hash != std::string_view::npos) query = query.substr(0, hash);
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find_first_of("&;", start);
        if (end == std::string_view::npos) end = query.size();
        const std::string_view piece = query.substr(start, end - start);
        const auto eq = piece.find('=');
        if (eq != std::string_view::npos && piece.find('=', eq + 1) == std::string_view::npos) {
            auto key = percentDecode(piece.substr(0, eq));
            auto value = percentDecode(piece.substr(eq + 1));
            if (key && value) result[*key] = *value;
        }
        start = end + 1;
    }
    return result;
}

std::optional<UrlParts> parseUrl(std::string_view url) {
    if (url.find('\0') != std::string_view::npos) return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, std::string(url).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK)
        return std::nullopt;
    auto part = [&](CURLUPart which, std::string& into) {
        char* value = nullptr;
        if (curl_url_get(handle.get(), which, &value, 0) == CURLUE_OK && value) into = value;
        curl_free(value);
    };
    UrlParts parts;
    part(CURLUPART_SCHEME, parts.scheme);
    part(CURLUPART_HOST, parts.host);
    part(CURLUPART_PORT, parts.port);
    part(CURLUPART_PATH, parts.path);
    part(CURLUPART_QUERY, parts.query);
    std::transform(parts.scheme.begin(), parts.scheme.end(), parts.scheme.begin(), ::tolower);
    std::transform(parts.host.begin(), parts.host.end(), parts.host.begin(), ::tolower);
    if (parts.path.empty()) parts.path = "/";
    return parts;
}

bool isHttpsBase(std::string_view text) {
    if (text.size() > 2048 || text.substr(0, 8) != "https://") return false;
    const auto parts = parseUrl(text);
    if (!parts || parts->scheme != "https" || parts->host.empty() || !parts->query.empty()) return false;
    const std::string_view rest = text.substr(8);
    const std::string_view authority = rest.substr(0, rest.find_first_of("/?#"));
    return !authority.empty() && authority.find('@') == std::string_view::npos &&
           text.find_first_of("?#") == std::string_view::npos;
}

std::optional<std::string> resolveUrl(std::string_view base, std::string_view reference) {
    if (base.find('\0') != std::string_view::npos || reference.find('\0') != std::string_view::npos)
        return std::nullopt;
    std::unique_ptr<CURLU, decltype(&curl_url_cleanup)> handle(curl_url(), curl_url_cleanup);
    if (!handle ||
        curl_url_set(handle.get(), CURLUPART_URL, std::string(base).c_str(), CURLU_NON_SUPPORT_SCHEME) != CURLUE_OK ||
        curl_url_set(handle.get(), CURLUPART_URL, std::string(reference).c_str(), CURLU_NON_SUPPORT_SCHEME) !=
            CURLUE_OK)
        return std::nullopt;
    char* value = nullptr;
    if (curl_url_get(handle.get(), CURLUPART_URL, &value, 0) != CURLUE_OK || !value) return std::nullopt;
    std::string out = value;
    curl_free(value);
    return out;
}

std::string urlWithoutQuery(std::string_view url) {
    auto parts = parseUrl(url);
    if (!parts) return "(unreadable URL)";
    std::string out = parts->scheme + "://" + parts->host;
    if (!parts->port.empty()) out += ":" + parts->port;
    return out + parts->path;
}

}  // namespace mixlo
