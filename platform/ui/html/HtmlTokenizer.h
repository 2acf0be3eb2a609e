// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mixlo {

// One piece of HTML source: a stretch of text (raw, references not yet
// decoded) or a start or end tag (name in lower case, attribute values decoded).
struct HtmlToken {
    enum class Kind { Text, StartTag, EndTag };
    Kind kind = Kind::Text;
    std::string_view text;  // Text only; points into the tokenizer's input
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;

    // The first attribute called `key`; none when absent.
    std::optional<std::string_view> attribute(std::string_view key) const;
};

// Splits HTML into tokens, tolerant of anything: comments, doctypes and
// processing instructions are skipped, a "<" that starts no tag is text, and
// a tag or comment left open runs to the end. It keeps no state between
// tags, so its memory is the token at hand; work is linear in the input.
class HtmlTokenizer {
public:
    explicit HtmlTokenizer(std::string_view html) : html_(html) {}

    // The next token; none at the end.
    std::optional<HtmlToken> next();

    // For elements whose content is not markup (script, style, title,
    // textarea): the source up to the end tag called `name` (any case),
    // which is consumed too. The rest of the input when it never comes.
    std::string_view rawTextUntilEndOf(std::string_view name);

private:
    std::size_t readTag(std::size_t lt, HtmlToken& token);

    std::string_view html_;
    std::size_t position_ = 0;
};

// Decodes the named and numeric character references of `text`. Numeric ones
// naming NUL, a surrogate or a value past U+10FFFF become U+FFFD; an unknown
// or unterminated reference stays as written.
std::string decodeHtmlReferences(std::string_view text);

}  // namespace mixlo
