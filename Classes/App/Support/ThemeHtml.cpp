// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Support/ThemeHtml.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <utility>

#include "platform/runtime/Utf8.h"
#include "platform/ui/html/HtmlTokenizer.h"

namespace mixlo {

namespace {

std::string lower(std::string_view s) {
    std::string out(s);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return std::tolower(c); });
    return out;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

constexpr std::pair<const char*, std::uint32_t> kColorNames[] = {
    {"black", 0x000000},  {"white", 0xFFFFFF},  {"red", 0xFF0000},     {"green", 0x008000}, {"lime", 0x00FF00},
    {"blue", 0x0000FF},   {"yellow", 0xFFFF00}, {"gray", 0x808080},    {"grey", 0x808080},  {"silver", 0xC0C0C0},
    {"maroon", 0x800000}, {"navy", 0x000080},   {"purple", 0x800080},  {"teal", 0x008080},  {"olive", 0x808000},
    {"orange", 0xFFA500}, {"gold", 0xFFD700},   {"crimson", 0xDC143C},
};

struct Look {
    bool bold = false, italic = false, underline = false;
    Ref<Color> color;
};

// A span's "color: …" and "font-weight: …" declarations.
void applySpanStyle(std::string_view style, Look& look) {
    while (!style.empty()) {
        const std::size_t semi = style.find(';');
        const std::string_view decl = style.substr(0, semi);
        style = semi == std::string_view::npos ? std::string_view() : style.substr(semi + 1);
        const std::size_t colon = decl.find(':');
        if (colon == std::string_view::npos) continue;
        const std::string property = lower(trim(decl.substr(0, colon)));
        const std::string_view value = trim(decl.substr(colon + 1));
        if (property == "color") {
            if (Ref<Color> c = ThemeHtml::parseColor(value)) look.color = c;
        } else if (property == "font-weight") {
            const std::string v = lower(value);
            int weight = 0;
            const auto [end, error] = std::from_chars(v.data(), v.data() + v.size(), weight);
            if (v == "bold" || v == "bolder" || (error == std::errc() && end == v.data() + v.size() && weight >= 600))
                look.bold = true;
            else if (v == "normal" || v == "lighter" || (error == std::errc() && weight > 0 && weight < 600))
                look.bold = false;
        }
    }
}

class Reader {
public:
    std::vector<HtmlTextRun> runs;

    void text(std::string_view raw) {
        const std::string decoded = decodeHtmlReferences(raw);
        for (char c : decoded) {
            if (std::isspace(static_cast<unsigned char>(c))) c = ' ';
            if (c == ' ') {
                pendingSpace_ = true;
                continue;
            }
            if (pendingSpace_ && !atLineStart_) put(" ");
            pendingSpace_ = false;
            put(std::string(1, c));
        }
    }

    void lineBreak() {
        pendingSpace_ = false;
        put("\n");
        atLineStart_ = true;
    }

    void open(const HtmlToken& tag) {
        Look look = stack_.back();
        if (tag.name == "b" || tag.name == "strong")
            look.bold = true;
        else if (tag.name == "i" || tag.name == "em")
            look.italic = true;
        else if (tag.name == "u")
            look.underline = true;
        else if (tag.name == "font") {
            if (Ref<Color> c = ThemeHtml::parseColor(tag.attribute("color").value_or(""))) look.color = c;
        } else if (tag.name == "span") {
            applySpanStyle(tag.attribute("style").value_or(""), look);
        } else {
            return;
        }
        if (stack_.size() > ThemeHtml::kMaxDepth) return;
        stack_.push_back(std::move(look));
        names_.push_back(tag.name);
    }

    void close(const HtmlToken& tag) {
        for (std::size_t k = names_.size(); k-- > 0;) {
            if (names_[k] == tag.name) {
                names_.resize(k);
                stack_.resize(k + 1);
                return;
            }
        }
    }

private:
    void put(const std::string& piece) {
        const Look& look = stack_.back();
        if (piece != "\n") atLineStart_ = false;
        if (!runs.empty()) {
            HtmlTextRun& last = runs.back();
            const bool sameColor = (!last.color && !look.color) ||
                                   (last.color && look.color && last.color->equals(*look.color));
            if (last.bold == look.bold && last.italic == look.italic && last.underline == look.underline && sameColor) {
                last.text += piece;
                return;
            }
        }
        runs.push_back({piece, look.bold, look.italic, look.underline, look.color});
    }

    std::vector<Look> stack_{Look{}};
    std::vector<std::string> names_;
    bool pendingSpace_ = false, atLineStart_ = true;
};

}  // namespace

Ref<Color> ThemeHtml::parseColor(std::string_view text) {
    const std::string s = lower(trim(text));
    auto fromHex = [](std::uint32_t v) {
        return Color::rgba(((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0);
    };
    if (!s.empty() && s[0] == '#') {
        std::string digits = s.substr(1);
        if (digits.size() == 3) digits = {digits[0], digits[0], digits[1], digits[1], digits[2], digits[2]};
        if (digits.size() != 6) return nullptr;
        std::uint32_t v = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + 6, v, 16);
        if (error != std::errc() || end != digits.data() + 6) return nullptr;
        return fromHex(v);
    }
    if (s.rfind("rgb(", 0) == 0 && s.back() == ')') {
        std::string_view body = std::string_view(s).substr(4, s.size() - 5);
        double c[3];
        for (int k = 0; k < 3; ++k) {
            const std::size_t comma = body.find(',');
            if ((k < 2) == (comma == std::string_view::npos)) return nullptr;
            const std::string_view part = trim(body.substr(0, comma));
            int v = -1;
            const auto [end, error] = std::from_chars(part.data(), part.data() + part.size(), v);
            if (error != std::errc() || end != part.data() + part.size() || v < 0 || v > 255) return nullptr;
            c[k] = v / 255.0;
            body = comma == std::string_view::npos ? std::string_view() : body.substr(comma + 1);
        }
        return Color::rgba(c[0], c[1], c[2]);
    }
    for (const auto& [name, v] : kColorNames)
        if (s == name) return fromHex(v);
    return nullptr;
}

std::optional<std::vector<HtmlTextRun>> ThemeHtml::parse(std::string_view html) {
    if (html.size() > kMaxBytes || !isValidUtf8(html)) return std::nullopt;
    Reader reader;
    HtmlTokenizer tokenizer(html);
    while (auto token = tokenizer.next()) {
        if (token->kind == HtmlToken::Kind::Text) {
            reader.text(token->text);
        } else if (token->kind == HtmlToken::Kind::EndTag) {
            reader.close(*token);
        } else if (token->name == "br") {
            reader.lineBreak();
        } else if (token->name == "script" || token->name == "style") {
            // Their content is program or style text, never shown.
            tokenizer.rawTextUntilEndOf(token->name);
        } else {
            reader.open(*token);
        }
    }
    std::vector<HtmlTextRun> runs;
    for (auto& run : reader.runs)
        if (!run.text.empty()) runs.push_back(std::move(run));
    // A trailing space or break shows nothing.
    while (!runs.empty()) {
        std::string& t = runs.back().text;
        while (!t.empty() && (t.back() == ' ' || t.back() == '\n')) t.pop_back();
        if (!t.empty()) break;
        runs.pop_back();
    }
    if (runs.empty()) return std::nullopt;
    return runs;
}

Ref<AttributedString> ThemeHtml::attributedString(std::string_view html) {
    auto runs = parse(html);
    if (!runs) return nullptr;
    auto text = make<AttributedString>();
    for (const HtmlTextRun& run : *runs) {
        TextAttributes attributes;
        if (run.bold) attributes.font = Font::boldSystemFont(kBoldFontSize);
        attributes.color = run.color;
        attributes.underline = run.underline;
        text->append(run.text, std::move(attributes));
    }
    return text;
}

}  // namespace mixlo
