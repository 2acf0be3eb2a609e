// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DataLibraries/TitleID.h"

extern "C" {
#include <libavutil/md5.h>
}

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale>

namespace mixlo {

namespace {

// Code points of valid UTF-8, or none.
std::optional<std::u32string> decodeUtf8(const std::string& s) {
    std::u32string out;
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        int extra = c < 0x80 ? 0 : (c >> 5) == 6 ? 1 : (c >> 4) == 14 ? 2 : (c >> 3) == 30 ? 3 : -1;
        if (extra < 0 || i + static_cast<std::size_t>(extra) >= s.size() + (extra == 0 ? 1 : 0)) return std::nullopt;
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        for (int k = 1; k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(s[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            cp = (cp << 6) | (next & 0x3F);
        }
        if ((extra == 1 && cp < 0x80) || (extra == 2 && cp < 0x800) || (extra == 3 && cp < 0x10000) || cp > 0x10FFFF ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return std::nullopt;
        out.push_back(cp);
        i += static_cast<std::size_t>(extra) + 1;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

const std::ctype<wchar_t>* unicodeCase() {
    static const std::ctype<wchar_t>* facet = []() -> const std::ctype<wchar_t>* {
        try {
            static const std::locale locale("C.UTF-8");
            return &std::use_facet<std::ctype<wchar_t>>(locale);
        } catch (const std::exception&) {
            return nullptr;
        }
    }();
    return facet;
}

std::string trimmedLowerCase(const std::string& text) {
    const char* space = " \t\n\r\v\f";
    const auto first = text.find_first_not_of(space);
    if (first == std::string::npos) return {};
    const std::string trimmed = text.substr(first, text.find_last_not_of(space) - first + 1);
    auto codePoints = decodeUtf8(trimmed);
    std::string out;
    if (!codePoints) {
        for (char c : trimmed) out.push_back(c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c);
        return out;
    }
    const auto* facet = unicodeCase();
    for (char32_t cp : *codePoints) {
        if (facet)
            cp = static_cast<char32_t>(facet->tolower(static_cast<wchar_t>(cp)));
        else if (cp >= U'A' && cp <= U'Z')
            cp = cp - U'A' + U'a';
        appendUtf8(out, cp);
    }
    return out;
}

}  // namespace

std::string titleIDForTrack(TrackAttributes& track, bool rounded) {
    std::string name = track.name();
    std::string artist = track.artist();
    if (name.empty() && artist.empty()) {
        std::string last = track.URL().path();
        last = last.substr(last.find_last_of('/') + 1);
        const auto dot = last.find_last_of('.');
        name = dot == std::string::npos || dot == 0 ? last : last.substr(0, dot);
    }
    const double seconds = track.duration();
    double whole = rounded ? std::round(seconds) : std::trunc(seconds);
    if (!std::isfinite(whole)) whole = 0.0;
    whole = std::clamp(whole, static_cast<double>(std::numeric_limits<std::int32_t>::min()),
                       static_cast<double>(std::numeric_limits<std::int32_t>::max()));
    return trimmedLowerCase(name) + "\t" + trimmedLowerCase(artist) + "\t" +
           std::to_string(static_cast<std::int32_t>(whole));
}

std::optional<std::string> titleIDHashWithID(const std::string& identifier) {
    if (!decodeUtf8(identifier)) return std::nullopt;
    std::uint8_t digest[16];
    av_md5_sum(digest, reinterpret_cast<const std::uint8_t*>(identifier.data()), static_cast<int>(identifier.size()));
    std::string hex;
    char pair[3];
    for (std::uint8_t byte : digest) {
        std::snprintf(pair, sizeof pair, "%02x", byte);
        hex += pair;
    }
    return hex;
}

}  // namespace mixlo
