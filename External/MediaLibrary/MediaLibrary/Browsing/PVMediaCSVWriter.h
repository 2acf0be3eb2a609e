// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace mixlo {

// Comma-separated text as spreadsheets read it safely: every field between
// double quotes with an embedded quote doubled, lines ended by one line
// feed. Fields come from tags and services, so the text is made well-formed
// UTF-8 (a byte that is not, and NUL, become U+FFFD) and a field that a
// spreadsheet would run as a formula (first character "=", "+", "-" or "@")
// gets a leading apostrophe inside its quotes.
class PVMediaCSVWriter {
public:
    // One field as written, quotes included.
    static std::string quotedField(std::string_view value);
    // Appends the fields as one line, the line feed included.
    static void appendLine(std::string& text, std::initializer_list<std::string_view> fields);
};

}  // namespace mixlo
