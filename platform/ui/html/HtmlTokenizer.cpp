// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/html/HtmlTokenizer.h"

#include <cctype>
#include <charconv>
#include <cstdint>

#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

constexpr std::pair<std::string_view, std::uint32_t> kEntities[] = {
    {"amp", '&'},      {"lt", '<'},       {"gt", '>'},       {"quot", '"'},      {"apos", '\''},    {"nbsp", 0xA0},
    {"copy", 0xA9},    {"reg", 0xAE},     {"trade", 0x2122}, {"hellip", 0x2026}, {"mdash", 0x2014}, {"ndash", 0x2013},
    {"laquo", 0xAB},   {"raquo", 0xBB},   {"middot", 0xB7},  {"bull", 0x2022},   {"deg", 0xB0},     {"euro", 0x20AC},
    {"lsquo", 0x2018}, {"rsquo", 0x2019}, {"ldquo", 0x201C}, {"rdquo", 0x201D},
};

// The longest reference we decode, "&" to ";" inclusive.
constexpr std::size_t kMaxReferenceLength = 12;

bool isSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }
char lowerChar(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }
bool isNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == ':'; }

bool startsWithIgnoringCase(std::string_view text, std::size_t at, std::string_view prefix) {
    if (text.size() - at < prefix.size()) return false;
    for (std::size_t k = 0; k < prefix.size(); ++k)
        if (lowerChar(text[at + k]) != lowerChar(prefix[k])) return false;
    return true;
}

}  // namespace

std::optional<std::string_view> HtmlToken::attribute(std::string_view key) const {
    for (const auto& [k, v] : attributes)
        if (k == key) return std::string_view(v);
    return std::nullopt;
}

std::string decodeHtmlReferences(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        const std::size_t semi = text.find(';', i + 1);
        if (semi == std::string_view::npos || semi - i > kMaxReferenceLength) {
            out += text[i++];
            continue;
        }
        const std::string_view name = text.substr(i + 1, semi - i - 1);
        bool decoded = false;
        if (name.size() > 1 && name[0] == '#') {
            const bool hex = name[1] == 'x' || name[1] == 'X';
            const std::string_view digits = name.substr(hex ? 2 : 1);
            std::uint32_t cp = 0;
            const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), cp, hex ? 16 : 10);
            if (!digits.empty() && error == std::errc() && end == digits.data() + digits.size()) {
                appendUtf8(out, cp);
                decoded = true;
            } else if (!digits.empty() && error == std::errc::result_out_of_range) {
                appendUtf8(out, 0xFFFD);
                decoded = true;
            }
        } else {
            for (const auto& [entity, cp] : kEntities) {
                if (name == entity) {
                    appendUtf8(out, cp);
                    decoded = true;
                    break;
                }
            }
        }
        if (decoded) {
            i = semi + 1;
        } else {
            out += text[i++];
        }
    }
    return out;
}

std::optional<HtmlToken> HtmlTokenizer::next() {
    const std::string_view s = html_;
    std::size_t textStart = position_;
    std::size_t p = position_;
    while (p < s.size()) {
        const std::size_t lt = s.find('<', p);
        if (lt == std::string_view::npos) {
            p = s.size();
            break;
        }
        const char after = lt + 1 < s.size() ? s[lt + 1] : '\0';
        const bool startsMarkup = std::isalpha(static_cast<unsigned char>(after)) || after == '/' || after == '!' ||
                                  after == '?';
        if (!startsMarkup) {
            p = lt + 1;
            continue;
        }
        if (lt > textStart) {
            // The text before the markup goes first; the markup is read next time.
            position_ = lt;
            return HtmlToken{HtmlToken::Kind::Text, s.substr(textStart, lt - textStart), {}, {}};
        }
        if (s.compare(lt, 4, "<!--") == 0) {
            const std::size_t end = s.find("-->", lt + 4);
            p = textStart = end == std::string_view::npos ? s.size() : end + 3;
            continue;
        }
        if (after == '!' || after == '?') {
            // Doctypes, processing instructions and other bogus comments.
            const std::size_t end = s.find('>', lt + 2);
            p = textStart = end == std::string_view::npos ? s.size() : end + 1;
            continue;
        }
        HtmlToken token;
        position_ = readTag(lt, token);
        if (token.name.empty()) {
            p = textStart = position_;
            continue;
        }
        return token;
    }
    position_ = s.size();
    if (p > textStart) return HtmlToken{HtmlToken::Kind::Text, s.substr(textStart, p - textStart), {}, {}};
    return std::nullopt;
}

std::size_t HtmlTokenizer::readTag(std::size_t lt, HtmlToken& token) {
    const std::string_view s = html_;
    std::size_t p = lt + 1;
    token.kind = HtmlToken::Kind::StartTag;
    if (p < s.size() && s[p] == '/') token.kind = HtmlToken::Kind::EndTag, ++p;
    while (p < s.size() && isNameChar(s[p])) token.name += lowerChar(s[p++]);
    while (p < s.size() && s[p] != '>') {
        if (isSpace(s[p]) || s[p] == '/') {
            ++p;
            continue;
        }
        std::string key;
        while (p < s.size() && !isSpace(s[p]) && s[p] != '=' && s[p] != '>' && s[p] != '/') key += lowerChar(s[p++]);
        std::string value;
        while (p < s.size() && isSpace(s[p])) ++p;
        if (p < s.size() && s[p] == '=') {
            ++p;
            while (p < s.size() && isSpace(s[p])) ++p;
            if (p < s.size() && (s[p] == '"' || s[p] == '\'')) {
                const char quote = s[p++];
                const std::size_t end = s.find(quote, p);
                const std::size_t stop = end == std::string_view::npos ? s.size() : end;
                value = decodeHtmlReferences(s.substr(p, stop - p));
                p = stop == s.size() ? stop : stop + 1;
            } else {
                const std::size_t start = p;
                while (p < s.size() && !isSpace(s[p]) && s[p] != '>') ++p;
                value = decodeHtmlReferences(s.substr(start, p - start));
            }
        }
        if (!key.empty() && token.kind == HtmlToken::Kind::StartTag)
            token.attributes.emplace_back(std::move(key), std::move(value));
    }
    return p < s.size() ? p + 1 : s.size();
}

std::string_view HtmlTokenizer::rawTextUntilEndOf(std::string_view name) {
    const std::string_view s = html_;
    const std::size_t start = position_;
    std::size_t p = start;
    while (p < s.size()) {
        const std::size_t next = s.find("</", p);
        if (next == std::string_view::npos) break;
        const std::size_t afterName = next + 2 + name.size();
        if (startsWithIgnoringCase(s, next + 2, name) && (afterName >= s.size() || !isNameChar(s[afterName]))) {
            HtmlToken end;
            position_ = readTag(next, end);
            return s.substr(start, next - start);
        }
        p = next + 2;
    }
    position_ = s.size();
    return s.substr(start);
}

}  // namespace mixlo
