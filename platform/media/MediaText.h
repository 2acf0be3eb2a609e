// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>

namespace mixlo {

// Text as the index stores and compares it.

// The UTF-8 reading of path bytes: invalid sequences become U+FFFD.
std::string displayText(std::string_view bytes);

// Lower case, compatibility-decomposed, without diacritics: "Beyoncé" and
// "BEYONCE" fold to the same "beyonce". Invalid UTF-8 is read as displayText does.
std::string foldText(std::string_view utf8);

// Bytes fit for a log line: control characters and bytes that are not valid
// UTF-8 are written as \xNN.
std::string escapeForLog(std::string_view bytes);

// The longest prefix of `utf8` of at most `maxBytes` bytes that does not
// end inside a character.
std::string_view clipText(std::string_view utf8, std::size_t maxBytes);

// The last path component without its extension.
std::string fileStem(std::string_view path);

}  // namespace mixlo
