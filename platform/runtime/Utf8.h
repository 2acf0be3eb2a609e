// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace mixlo {

// The length of the well-formed UTF-8 sequence that `text` starts with, or 0
// when it starts with none: a byte that cannot lead (0x80-0xBF, 0xC0, 0xC1,
// 0xF5-0xFF), an overlong form, a surrogate, a value past U+10FFFF, or a
// sequence cut short. An empty text gives 0 too.
std::size_t utf8SequenceLength(std::string_view text);

// Whether every byte of `text` belongs to a well-formed sequence. NUL is a
// character here; callers that cannot store it refuse it themselves.
bool isValidUtf8(std::string_view text);

// Appends one code point as UTF-8; NUL, a surrogate or a value past U+10FFFF
// goes in as U+FFFD, so the text stays well-formed.
void appendUtf8(std::string& out, std::uint32_t codePoint);

}  // namespace mixlo
