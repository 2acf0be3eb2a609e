// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCSVWriter.h"

#include "platform/runtime/Utf8.h"

namespace mixlo {

namespace {

constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// Spreadsheets run a cell as a formula when it starts with one of these; a
// leading tab or carriage return is dropped by some of them first, so a
// field starting with either is guarded too.
bool startsFormula(std::string_view value) {
    if (value.empty()) return false;
    const char first = value.front();
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\t' || first == '\r';
}

}  // namespace

std::string PVMediaCSVWriter::quotedField(std::string_view value) {
    std::string out;
    out.reserve(value.size() + 3);
    out += '"';
    if (startsFormula(value)) out += '\'';
    std::size_t i = 0;
    while (i < value.size()) {
        const std::size_t length = utf8SequenceLength(value.substr(i));
        if (length == 0 || value[i] == '\0') {
            appendUtf8(out, kReplacementCharacter);
            ++i;
            continue;
        }
        if (value[i] == '"') out += '"';
        out.append(value.substr(i, length));
        i += length;
    }
    out += '"';
    return out;
}

void PVMediaCSVWriter::appendLine(std::string& text, std::initializer_list<std::string_view> fields) {
    bool first = true;
    for (std::string_view field : fields) {
        if (!first) text += ',';
        first = false;
        text += quotedField(field);
    }
    text += '\n';
}

}  // namespace mixlo
